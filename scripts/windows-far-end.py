#!/usr/bin/env python3
"""The far end of a serial line for the Windows program under Wine: a pseudo-terminal whose
device Wine maps to COM1. Prints the device's path (to the file given as the first argument),
then writes every byte that arrives to the file given as the second, until it is killed. It
keeps its own hold on the device, so the line stays up while the program opens and closes it."""
import os
import pty
import sys
import tty


def main() -> None:
    path_file, received_file = sys.argv[1], sys.argv[2]
    master, slave = pty.openpty()
    tty.setraw(slave)
    with open(path_file + ".part", "w") as f:
        f.write(os.ttyname(slave) + "\n")
    os.rename(path_file + ".part", path_file)
    with open(received_file, "ab", buffering=0) as out:
        while True:
            data = os.read(master, 4096)
            if data:
                out.write(data)


if __name__ == "__main__":
    main()
