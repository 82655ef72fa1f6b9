/*
 * Each dialog method first appends a Request and then takes its result from NextAnswer, which pops
 * queued answers in order and falls back to the save folder when the queue is empty; MsgBox only
 * records. ScopedResponder hands the new responder's ownership to the dialogs layer and keeps the
 * replaced one to hand back.
 */
#include "tests/support/recording_responder.h"

#include "platform/gui/folderitem.h"

namespace testsupport {

void RecordingResponder::MsgBox(const QString& text) {
  if (onMessage) onMessage(text);
  messages.push_back(text);
}

gui::FolderItemRef RecordingResponder::OpenDialog(const QString& title, const QString& prompt,
                                                  const QString& filterTypeName) {
  requests.push_back({"open", title, prompt, filterTypeName, {}});
  // An open dialog skips the save-folder fallback: with the queue empty it cancels even when
  // saveFolder is set.
  return answers.empty() ? nullptr : NextAnswer({});
}

gui::FolderItemRef RecordingResponder::SelectFolder() {
  requests.push_back({"folder", {}, {}, {}, {}});
  return NextAnswer({});
}

gui::FolderItemRef RecordingResponder::GetSaveFolderItem(const QString& fileTypeName,
                                                         const QString& proposedName) {
  requests.push_back({"save", {}, {}, fileTypeName, proposedName});
  return NextAnswer(proposedName.toStdString());
}

gui::FolderItemRef RecordingResponder::NextAnswer(const std::filesystem::path& fromSaveFolder) {
  if (answers.empty()) {
    if (!saveFolder) return nullptr;
    // Example: with saveFolder /tmp/x, the proposed name a.png gives /tmp/x/a.png, while the
    // folder dialog passes an empty path and gets /tmp/x itself.
    return std::make_shared<gui::FolderItem>(fromSaveFolder.empty() ? *saveFolder
                                                                    : *saveFolder / fromSaveFolder);
  }
  gui::FolderItemRef answer = answers.front();
  answers.pop_front();
  return answer;
}

ScopedResponder::ScopedResponder() {
  auto responder = std::make_unique<RecordingResponder>();
  responder_ = responder.get();
  previous_ = gui::SetResponder(std::move(responder));
}

ScopedResponder::~ScopedResponder() { gui::SetResponder(std::move(previous_)); }

std::string Joined(const std::vector<QString>& messages) {
  std::string text;
  for (const QString& m : messages) text += m.toStdString() + "\n";
  return text;
}

}  // namespace testsupport
