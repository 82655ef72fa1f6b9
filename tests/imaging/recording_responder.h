#pragma once
// A dialog responder that records message boxes (and cancels any other dialog), installed
// for the life of a test.

#include <QStringList>
#include <memory>

#include "platform/gui/dialogs.h"

namespace imaging_testing {

class RecordingResponder final : public gui::DialogResponder {
 public:
  void MsgBox(const QString& text) override { messages.append(text); }
  gui::FolderItemRef OpenDialog(const QString&, const QString&, const QString&) override {
    return nullptr;
  }
  gui::FolderItemRef SelectFolder() override { return nullptr; }
  gui::FolderItemRef GetSaveFolderItem(const QString&, const QString&) override { return nullptr; }

  QStringList messages;
};

// Installs a RecordingResponder while it lives.
class RecordedMessages {
 public:
  RecordedMessages() {
    auto responder = std::make_unique<RecordingResponder>();
    responder_ = responder.get();
    previous_ = gui::SetResponder(std::move(responder));
  }
  ~RecordedMessages() { gui::SetResponder(std::move(previous_)); }
  const QStringList& Messages() const { return responder_->messages; }

 private:
  RecordingResponder* responder_;
  std::unique_ptr<gui::DialogResponder> previous_;
};

}  // namespace imaging_testing
