// The terminal view paints only what changed: a frame that adds lines moves the pixels and
// draws the new lines alone, what the screen holds after frames drawn piece by piece is what a
// full drawing gives, and the scroll bar is not drawn again while its handle stays put.

#include <QScreen>
#include <QScrollBar>
#include <QtTest>
#include <string>

#include "terminal_view_support.h"
#include "ui/widgets/glyph_line.h"
#include "ui/widgets/terminal_view.h"

using namespace kestrava;
using ui::testing::numberedLines;
using ui::testing::PaintLog;
using ui::testing::ShownView;

namespace {

// A line set as the font itself sets it: its characters but carriage returns looked up in one
// call, their advances in another, one glyph after the other.
struct FontSetLine {
  QList<quint32> glyphs;
  QList<QPointF> positions;
  qreal width = 0;
};

FontSetLine setByTheFont(const QRawFont& font, const std::string& text) {
  QString chars;
  for (const char c : text) {
    if (c != '\r') chars.append(QChar(static_cast<unsigned char>(c)));
  }
  FontSetLine line;
  int count = static_cast<int>(chars.size());
  line.glyphs.resize(count);
  if (count > 0) {
    if (!font.glyphIndexesForChars(chars.constData(), count, line.glyphs.data(), &count)) count = 0;
  }
  line.glyphs.resize(count);
  QList<QPointF> advances(count);
  if (count > 0) font.advancesForGlyphIndexes(line.glyphs.constData(), advances.data(), count);
  for (int i = 0; i < count; ++i) {
    line.positions << QPointF(line.width, 0);
    line.width += advances[i].x();
  }
  return line;
}

}  // namespace

class TerminalPaintingTest : public QObject {
  Q_OBJECT

 private slots:
  void aFrameRepaintsOnlyTheNewLines();
  void incrementalPaintingMatchesAFullPaint();
  void barStillWhileItsHandleStaysPut();
  void aLineSetByTableIsSetAsTheFontSetsIt();
};

// Following the end, a frame that adds two lines moves what is on screen up and draws the two
// new lines (and the line that grew) alone, not the whole view.
void TerminalPaintingTest::aFrameRepaintsOnlyTheNewLines() {
  std::string text = numberedLines(0, 50);
  ShownView s(text);
  s.view->setSelection(static_cast<int>(text.size()), static_cast<int>(text.size()));
  s.view->ensureCaretVisible();
  QCoreApplication::processEvents();
  PaintLog log(s.view->viewport());
  const int at = static_cast<int>(text.size());
  const std::string more = numberedLines(50, 2);
  s.view->replace(at, at, more);
  s.view->setSelection(at + static_cast<int>(more.size()), at + static_cast<int>(more.size()));
  s.view->ensureCaretVisible();
  QTRY_VERIFY(log.paints > 0);
  const int lh = s.view->lineHeight();
  QVERIFY2(log.painted.boundingRect().height() <= 4 * lh,
           qPrintable(QString("painted %1 px of %2, lines of %3")
                          .arg(log.painted.boundingRect().height())
                          .arg(s.view->viewport()->height())
                          .arg(lh)));
  // Nothing changed, nothing drawn.
  log.paints = 0;
  s.view->setSelection(s.view->position(), s.view->position());
  s.view->ensureCaretVisible();
  QCoreApplication::processEvents();
  QCOMPARE(log.paints, 0);
}

// What the screen holds after frames drawn piece by piece (lines moved up, a selection, a
// dropped head) is what a full drawing of the same text gives.
void TerminalPaintingTest::incrementalPaintingMatchesAFullPaint() {
  std::string text = numberedLines(0, 30);
  ShownView s(text);
  s.view->clearFocus();  // no caret blinking between the two pictures
  QWidget* vp = s.view->viewport();
  auto follow = [&] {
    s.view->setSelection(s.view->length(), s.view->length());
    s.view->ensureCaretVisible();
    QCoreApplication::processEvents();
  };
  follow();
  for (int frame = 0; frame < 12; ++frame) {
    const int at = s.view->length();
    s.view->replace(at, at, numberedLines(30 + frame * 3, 3) + "part");
    s.view->replace(s.view->length() - 4, s.view->length(), "");
    if (frame == 6) s.view->dropHead(static_cast<int>(numberedLines(0, 12).size()));
    follow();
  }
  s.view->setSelection(s.view->length() - 20, s.view->length() - 3);
  QCoreApplication::processEvents();
  QScreen* screen = s.view->screen();
  const QPoint origin = vp->mapTo(s.view->window(), QPoint(0, 0));
  const QImage onScreen =
      screen
          ->grabWindow(s.view->window()->winId(), origin.x(), origin.y(), vp->width(), vp->height())
          .toImage()
          .convertToFormat(QImage::Format_RGB32);
  const QImage full = vp->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QCOMPARE(onScreen.size(), full.size());
  QVERIFY(onScreen == full);
}

// A long text that follows its end keeps the handle at the bottom: the frames that add lines
// do not draw the bar again; a move of the handle does.
void TerminalPaintingTest::barStillWhileItsHandleStaysPut() {
  std::string text = numberedLines(0, 300);
  ShownView s(text);
  auto follow = [&] {
    s.view->setSelection(s.view->length(), s.view->length());
    s.view->ensureCaretVisible();
    QCoreApplication::processEvents();
  };
  follow();
  QScrollBar* bar = s.view->verticalScrollBar();
  QCOMPARE(bar->value(), bar->maximum());
  PaintLog log(bar);
  for (int frame = 0; frame < 5; ++frame) {
    const int at = s.view->length();
    s.view->replace(at, at, numberedLines(300 + frame * 2, 2));
    if (frame == 3) s.view->dropHead(static_cast<int>(numberedLines(0, 20).size()));
    follow();
  }
  QCOMPARE(bar->value(), bar->maximum());
  QCOMPARE(log.paints, 0);
  bar->setValue(0);
  QCoreApplication::processEvents();
  QVERIFY(log.paints > 0);
}

// A terminal line is set from a table of the font's 256 Latin-1 glyphs and advances, looked up
// once: glyph for glyph and position for position it is what the font gives line by line, in
// fixed and proportional fonts, for every byte, with carriage returns taking no room.
void TerminalPaintingTest::aLineSetByTableIsSetAsTheFontSetsIt() {
  std::string everyByte;
  for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
  const std::string texts[] = {"",
                               "\r",
                               "PMI 1  0 1 0 0 1 1 0 1 0 1 0 0 0 1 0 1 0000\r",
                               "Wide and narrow: WWWW iiii \xe9\xe8\xff\xb7",
                               everyByte,
                               "a\rb\r\rc"};
  for (const char* family : {"Monospace", "Sans Serif", "Serif"}) {
    for (const int points : {8, 10, 14}) {
      const QRawFont font = QRawFont::fromFont(QFont(family, points));
      const ui::GlyphTable table(font);
      QVERIFY(table.valid());
      for (const std::string& text : texts) {
        const QString what = QString("%1 %2 pt, %3 bytes").arg(family).arg(points).arg(text.size());
        const FontSetLine expected = setByTheFont(font, text);
        const ui::GlyphLine line(table, text);
        QVERIFY2(line.glyphRun().glyphIndexes() == expected.glyphs, qPrintable(what));
        QVERIFY2(line.glyphRun().positions() == expected.positions, qPrintable(what));
        QVERIFY2(line.width() == expected.width, qPrintable(what));
        QVERIFY2(table.width(text) == expected.width, qPrintable(what));
        // Each column begins where the glyphs before it end.
        int glyph = 0;
        for (std::size_t column = 0; column < text.size(); ++column) {
          const qreal x =
              glyph < expected.positions.size() ? expected.positions[glyph].x() : expected.width;
          QVERIFY2(line.x(static_cast<int>(column)) == x, qPrintable(what));
          if (text[column] != '\r') ++glyph;
        }
      }
    }
  }
}

QTEST_MAIN(TerminalPaintingTest)
#include "terminal_painting_test.moc"
