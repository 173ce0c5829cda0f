#pragma once

#include "runtime/utf8_path.h"

namespace kestrava::testing {

// The tests name files as the program does: UTF-8 strings, turned into paths one way on every
// system.
using form::utf8Name;
using form::utf8Path;

}  // namespace kestrava::testing
