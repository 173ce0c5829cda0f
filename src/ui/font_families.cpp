#include "ui/font_families.h"

#include <QFont>

namespace kestrava::ui {

#ifdef _WIN32

QStringList familiesFor(const std::string& designed) {
  const QStringList standIns = {"Microsoft Sans Serif", "Tahoma", "Arial", "Liberation Sans"};
  // The bitmap family itself is left out of the list.
  if (designed == "MS Sans Serif") return standIns;
  return QStringList{QString::fromStdString(designed)} + standIns;
}

void useDesktopFontStandIns() {
  // Windows' dialog and menu families, each standing in for the others, then Arial and its
  // metric twin.
  const QStringList desktop = {"Segoe UI",       "Tahoma",       "Microsoft Sans Serif",
                               "MS Shell Dlg 2", "MS Shell Dlg", "MS Sans Serif"};
  for (const QString& family : desktop) {
    QStringList others;
    for (const QString& other : desktop) {
      // Families that start with 'MS ' are substituted for but never offered as substitutes. For
      // example, Tahoma falls back to Segoe UI, then Microsoft Sans Serif, Arial and Liberation
      // Sans.
      if (other != family && !other.startsWith("MS ")) others << other;
    }
    QFont::insertSubstitutions(family, others + QStringList{"Arial", "Liberation Sans"});
  }
}

#else

QStringList familiesFor(const std::string& designed) {
  return {QString::fromStdString(designed), "Liberation Sans", "Arial", "DejaVu Sans",
          "Sans Serif"};
}

void useDesktopFontStandIns() {}

#endif

}  // namespace kestrava::ui
