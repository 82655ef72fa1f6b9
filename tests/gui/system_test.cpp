// System services: web addresses reach the desktop only when they are http or https.

#include "platform/gui/system.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

namespace {

// Receives what would go to the desktop's handlers.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;

 public slots:
  void Open(const QUrl& url) { opened << url; }
};

TEST(ShowURL, OpensOnlyWebAddresses) {
  UrlCatcher catcher;
  const QStringList schemes{"http", "https", "file", "ftp", "mailto", "javascript", "x-program"};
  for (const QString& scheme : schemes) QDesktopServices::setUrlHandler(scheme, &catcher, "Open");

  struct Case {
    const char* address;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.com/zenithor", true},
      {"HTTP://example.com/", true},
      {"file:///etc/passwd", false},
      {"ftp://example.com/file", false},
      {"mailto:someone@example.com", false},
      {"javascript:alert(1)", false},
      {"x-program://run", false},
      {"https://", false},
      {"/usr/bin/xterm", false},
      {"", false},
  };
  for (const Case& c : cases) {
    catcher.opened.clear();
    gui::ShowURL(c.address);
    EXPECT_EQ(catcher.opened.size(), c.opened ? 1 : 0) << c.address;
  }
  for (const QString& scheme : schemes) QDesktopServices::unsetUrlHandler(scheme);
}

}  // namespace

#include "system_test.moc"
