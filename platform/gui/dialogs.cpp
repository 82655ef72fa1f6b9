#include "platform/gui/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/gui/filetype.h"

namespace gui {

namespace {

QWidget* DialogParent() { return QApplication::activeWindow(); }

// The real dialogs: the desktop's own file chooser where the platform theme gives one.
class RealResponder final : public DialogResponder {
 public:
  void MsgBox(const QString& text) override {
    QMessageBox box(DialogParent());
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
  }

  FolderItemRef OpenDialog(const QString& title, const QString& prompt,
                           const QString& filterTypeName) override {
    QFileDialog dialog(nullptr, title);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, QObject::tr("Open"));
    if (!prompt.isEmpty()) dialog.setLabelText(QFileDialog::LookIn, prompt);
    if (FileTypeRef type = FindFileType(filterTypeName)) {
      dialog.setNameFilter(type->DialogFilter());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return nullptr;
    return FolderItemFromPath(dialog.selectedFiles().first());
  }

  FolderItemRef SelectFolder() override {
    const QString path = QFileDialog::getExistingDirectory(DialogParent());
    return path.isEmpty() ? nullptr : FolderItemFromPath(path);
  }

  FolderItemRef GetSaveFolderItem(const QString& fileTypeName,
                                  const QString& proposedName) override {
    QFileDialog dialog(DialogParent());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (FileTypeRef type = FindFileType(fileTypeName)) {
      dialog.setNameFilter(type->DialogFilter());
    }
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return nullptr;
    return FolderItemFromPath(dialog.selectedFiles().first());
  }
};

std::unique_ptr<DialogResponder>& Current() {
  static std::unique_ptr<DialogResponder> responder = std::make_unique<RealResponder>();
  return responder;
}

}  // namespace

DialogResponder& Responder() { return *Current(); }

std::unique_ptr<DialogResponder> SetResponder(std::unique_ptr<DialogResponder> responder) {
  if (!responder) responder = std::make_unique<RealResponder>();
  std::swap(Current(), responder);
  return responder;
}

void MsgBox(const QString& text) { Responder().MsgBox(text); }

}  // namespace gui
