// The about text: version, credits and a rights notice whose years end in this year.

#include <QDate>
#include <QLabel>

#include "dialogs/wndabout_settings.h"
#include "platform/gui/statictext.h"
#include "tests/about/about_fixture.h"

namespace abouttest {
namespace {

// Splits the about text at '\r', the line break it uses, so each line can be checked on its own.
QStringList Lines(const QString& text) { return text.split(QLatin1Char('\r')); }

TEST_F(AboutTest, TextNamesVersionAndYearsUpToTheDateItOpensOn) {
  struct Case {
    QDate date;
    const char* years;
  };
  // The span always starts at 2007 and ends at the opening date's year. The 10000 case shows a
  // five-digit year is written out in full.
  const Case cases[] = {
      {QDate(2007, 1, 1), "2007-2007"},  // the first year: the span names it twice
      {QDate(2031, 12, 31), "2007-2031"},
      {QDate(10000, 1, 1), "2007-10000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.years);
    // The window reads its year from this source when it opens, so each case sees its own date.
    SetAboutDateSource([date = c.date] { return date; });
    class wndAbout& about = OpenAbout();
    const QStringList lines = Lines(about.StaticText1().Text());
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], "Zenithor 0.6");
    EXPECT_EQ(lines[1], "");
    // The stored text doubles the ampersand; the label itself shows one, as the next test checks
    // on the QLabel.
    EXPECT_EQ(lines[2], "Design && Development");
    EXPECT_EQ(lines[3], about_settings::kAuthorName);
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], QString::fromUtf8(about_settings::kRightsNotice) + " " + c.years);
    EXPECT_EQ(lines[6], about_settings::kAuthorName);
    // Closes this case's window so the next opening builds a fresh text from the next date.
    CloseAll();
  }
}

TEST_F(AboutTest, TextTakesTheSystemYearAndShowsOneAmpersand) {
  class wndAbout& about = OpenAbout();
  const QString year = QString::number(QDate::currentDate().year());
  EXPECT_TRUE(
      about.StaticText1().Text().endsWith("2007-" + year + "\r" + about_settings::kAuthorName));
  // The stored text carries no markup tags, only plain characters and '\r' breaks.
  EXPECT_FALSE(about.StaticText1().Text().contains('<'));
  const auto* label = qobject_cast<QLabel*>(about.StaticText1().Widget());
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->text().contains("Design & Development")) << label->text().toStdString();
}

TEST_F(AboutTest, LinkShowsTheWebAddressItOpens) {
  class wndAbout& about = OpenAbout();
  EXPECT_EQ(about.StaticText2().Text(), about_settings::kMakerWebAddress);
  const QUrl address(about_settings::kMakerWebAddress);
  EXPECT_TRUE(address.isValid());
  EXPECT_TRUE(address.scheme() == "https" || address.scheme() == "http");
  // The address fits the label on one line.
  const auto* label = qobject_cast<QLabel*>(about.StaticText2().Widget());
  ASSERT_NE(label, nullptr);
  // The full text's advance is no wider than the label, so the address shows on one line without
  // being cut.
  EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
}

}  // namespace
}  // namespace abouttest
