#pragma once
// One program per user and display, private to platform/gui. The program that runs
// listens on a local socket in the user's runtime folder, named after the program and
// the display; a later start connects to it, hands over its files and ends.

#include <QLocalServer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace gui {

class SingleInstance {
 public:
  using LaterStart = std::function<void(const QStringList& paths)>;

  // Hands `paths` (absolute) to the program that runs for this user and display and
  // returns null; or, when none runs, becomes that program: returns the listener, which
  // calls `laterStart` with the files of every later start (an empty list for a start
  // without files). Where the display cannot be told apart (no window system), every
  // start runs: a listener that never hears anything. Needs the QApplication.
  static std::unique_ptr<SingleInstance> Claim(const QStringList& paths, LaterStart laterStart);

  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // The socket's full path; empty when it does not listen.
  QString ServerName() const;

 private:
  explicit SingleInstance(LaterStart laterStart);
  bool Listen(const QString& name);
  void Accept();

  LaterStart laterStart_;
  QLocalServer server_;
};

}  // namespace gui
