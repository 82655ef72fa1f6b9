#pragma once
// The responder of the tests: it records every message box and dialog the code under
// test asks for, answers dialogs with queued answers, and is installed for the life of
// a ScopedResponder.

#include <QString>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/dialogs.h"

namespace testsupport {

// Records every message box and dialog, and answers dialogs with queued answers (a file
// reference, or nil for a cancel). With none queued, a dialog is cancelled, unless
// `saveFolder` is set: then a folder dialog answers it, and a save dialog the proposed
// name inside it.
class RecordingResponder : public gui::DialogResponder {
 public:
  struct Request {
    QString kind;  // "open", "folder" or "save"
    QString title;
    QString prompt;
    QString fileType;  // the open dialog's filter or the save dialog's type
    QString proposedName;
  };

  std::vector<QString> messages;
  std::vector<Request> requests;
  std::deque<gui::FolderItemRef> answers;
  std::optional<std::filesystem::path> saveFolder;
  // Runs inside each message box, before it is recorded (to look at the windows then).
  std::function<void(const QString&)> onMessage;

  void MsgBox(const QString& text) override;
  gui::FolderItemRef OpenDialog(const QString& title, const QString& prompt,
                                const QString& filterTypeName) override;
  gui::FolderItemRef SelectFolder() override;
  gui::FolderItemRef GetSaveFolderItem(const QString& fileTypeName,
                                       const QString& proposedName) override;

 private:
  gui::FolderItemRef NextAnswer(const std::filesystem::path& fromSaveFolder);
};

// Installs a RecordingResponder for its lifetime and puts the one before back after.
class ScopedResponder {
 public:
  ScopedResponder();
  ~ScopedResponder();
  ScopedResponder(const ScopedResponder&) = delete;
  ScopedResponder& operator=(const ScopedResponder&) = delete;

  RecordingResponder* operator->() const { return responder_; }
  RecordingResponder& operator*() const { return *responder_; }

 private:
  RecordingResponder* responder_;  // owned by the dialogs layer while installed
  std::unique_ptr<gui::DialogResponder> previous_;
};

// The messages, one a line, for failure output.
std::string Joined(const std::vector<QString>& messages);

}  // namespace testsupport
