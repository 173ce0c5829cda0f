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

// What the screen shows where `w` stands.
QImage onScreen(const QWidget* w) {
  const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
  return w->screen()
      ->grabWindow(w->window()->winId(), at.x(), at.y(), w->width(), w->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// `w`, or the part `r` of it, painted into a picture.
QImage painted(QWidget* w, const QRect& r = QRect(QPoint(0, 0), QSize(-1, -1))) {
  return w->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class TerminalPaintingTest : public QObject {
  Q_OBJECT

 private slots:
  void aFrameRepaintsOnlyTheNewLines();
  void incrementalPaintingMatchesAFullPaint();
  void barStillWhileItsHandleStaysPut();
  void aLineSetByTableIsSetAsTheFontSetsIt();
  void stampedLinesAreTheDrawnGlyphs();
  void aShownSelectionIsDrawnGlyphByGlyph();
  void stampsKeepOffWhatStandsInFront();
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
  const QImage shown = onScreen(vp);
  const QImage full = painted(vp);
  QCOMPARE(shown.size(), full.size());
  QVERIFY(shown == full);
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

// Fonts drawn for a screen with subpixels in a row come with coloured edges on a window but
// not on a picture: there the terminal draws glyph by glyph. The suite runs a second time with
// such fonts (KESTRAVA_SUBPIXEL_FONTS set, by the build's tests where fontconfig is).
bool stampsExpected() {
  return !qEnvironmentVariableIsSet("KESTRAVA_SUBPIXEL_FONTS");
}

// Lines drawn from stamps of glyphs drawn once are, pixel for pixel, the glyphs drawn one after
// another: every byte, in fixed and proportional fonts, upright and slanted (glyphs reaching
// into their neighbours' pixels), in the default colours and others, scrolled sideways by part
// of a character, on screen as the frames draw them, in a picture of the whole view and of a
// part of it. A font too large for Qt to draw glyph by glyph from pictures of each is drawn as
// before.
void TerminalPaintingTest::stampedLinesAreTheDrawnGlyphs() {
  std::string text;
  for (int c = 0; c < 256; ++c) {
    if (c != '\n') text += static_cast<char>(c);
    if (c % 32 == 31) text += "\r\n";
  }
  text += "PMI 1  0 1 0 0 1 1 0 1 0 1 0 0 0 1 0 1 0000\r\nfjord fjell Type AVA\r\n";
  struct Case {
    const char* family;
    int points;
    bool italic;
    QColor text, base;
    bool stamped;
  };
  const bool stamps = stampsExpected();
  const Case cases[] = {
      {"Monospace", 10, false, Qt::black, Qt::white, stamps},
      {"Sans Serif", 8, false, Qt::black, Qt::white, stamps},
      {"Sans Serif", 8, false, QColor(255, 255, 0), QColor(0, 0, 128), stamps},
      {"Serif", 14, true, QColor(20, 90, 20), QColor(250, 240, 200), stamps},
      {"Serif", 40, true, Qt::black, Qt::white, false},
  };
  for (const Case& c : cases) {
    const QString what =
        QString("%1 %2 pt%3").arg(c.family).arg(c.points).arg(c.italic ? " italic" : "");
    ShownView s(text);
    s.view->clearFocus();  // no caret blinking between the pictures
    s.view->resize(260, 360);
    QFont font(c.family, c.points);
    font.setItalic(c.italic);
    s.view->setFont(font);
    QPalette palette = s.view->palette();
    palette.setColor(QPalette::Text, c.text);
    palette.setColor(QPalette::Base, c.base);
    s.view->setPalette(palette);
    s.view->horizontalScrollBar()->setValue(5);
    QCoreApplication::processEvents();
    QWidget* vp = s.view->viewport();
    const QImage shown = onScreen(vp);
    const QImage stamped = painted(vp);
    QVERIFY2(s.view->drewFromStamps() == c.stamped, qPrintable(what));
    const QRect part(37, 21, 101, 45);
    const QImage stampedPart = painted(vp, part);
    s.view->allowGlyphStamps(false);
    const QImage drawn = painted(vp);
    QVERIFY2(!s.view->drewFromStamps(), qPrintable(what));
    QVERIFY2(stamped == drawn, qPrintable(what));
    QVERIFY2(shown == drawn, qPrintable(what));
    QVERIFY2(stampedPart == drawn.copy(part), qPrintable(what));
  }
}

// A selection among the lines painted draws them glyph by glyph; once it is out of view the
// lines come from stamps again, as drawing the glyphs gives.
void TerminalPaintingTest::aShownSelectionIsDrawnGlyphByGlyph() {
  ShownView s(numberedLines(0, 30));
  s.view->clearFocus();
  s.view->setSelection(3, 20);
  QWidget* vp = s.view->viewport();
  vp->grab();
  QVERIFY(!s.view->drewFromStamps());
  s.view->verticalScrollBar()->setValue(10);  // the selection is above the view
  const QImage stamped = vp->grab().toImage();
  QCOMPARE(s.view->drewFromStamps(), stampsExpected());
  s.view->allowGlyphStamps(false);
  QCOMPARE(vp->grab().toImage(), stamped);
}

// Stamps are put straight onto the window's pixels where the view may paint all that a paint
// exposes, and into a picture of their own, then drawn, where a control stands in front of
// part of it: the control keeps its pixels, and the view shows what drawing the glyphs gives.
void TerminalPaintingTest::stampsKeepOffWhatStandsInFront() {
  const std::string text = numberedLines(0, 6);  // "line 0\r\n": eight bytes a line
  struct Case {
    const char* what;
    int from, to;   // the bytes replaced
    bool onWindow;  // stamped straight onto the window
  };
  const Case cases[] = {
      {"a line below the control", 32, 38, stampsExpected()},
      {"the lines under the control", 8, 22, false},
  };
  for (const Case& c : cases) {
    QWidget window;
    window.resize(320, 180);
    auto* view = new ui::TerminalView(&window);
    view->setGeometry(0, 0, 300, 160);
    view->setText(text);
    view->setSelection(c.from, c.from);  // the caret among the lines that change
    auto* cover = new QWidget(&window);
    cover->setAutoFillBackground(true);
    QPalette red = cover->palette();
    red.setColor(QPalette::Window, Qt::red);
    cover->setPalette(red);
    const int lh = view->lineHeight();
    const QRect covered(30, 4 + lh + 2, 50, lh);  // over the second line
    cover->setGeometry(covered);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    view->clearFocus();
    QWidget* vp = view->viewport();
    PaintLog log(vp);
    view->replace(c.from, c.to, "WAVY fjord Type AVA, changed");
    QTRY_VERIFY(log.paints > 0);
    QVERIFY2(view->drewFromStamps() == stampsExpected(), c.what);
    QVERIFY2(view->drewOnWindow() == c.onWindow, c.what);
    const QImage shown = onScreen(vp);
    view->allowGlyphStamps(false);
    QImage expected = painted(vp);
    QPainter(&expected).fillRect(QRect(vp->mapFrom(&window, covered.topLeft()), covered.size()),
                                 Qt::red);
    QVERIFY2(shown == expected, c.what);
  }
}

QTEST_MAIN(TerminalPaintingTest)
#include "terminal_painting_test.moc"
