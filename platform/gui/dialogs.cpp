#include "platform/gui/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>

#include "platform/gui/filetype.h"

namespace gui {

namespace {

QWidget* DialogParent() { return QApplication::activeWindow(); }

// The prefix of the messages that tell of a failure.
const QString kErrorPrefix = QStringLiteral("Error! ");

// The real dialogs: the desktop's own file chooser where the platform theme gives one.
class RealResponder final : public DialogResponder {
 public:
  RealResponder() {
    // Qt's own file dialog keeps its last folder, history and view in the user's
    // "QtProject" settings. The program keeps no state between runs: user settings go to
    // a folder that cannot be made, so they are neither read nor written.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
      QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    }
  }

  void MsgBox(const QString& text) override {
    QMessageBox box(DialogParent());
    box.setText(text);
    if (text.startsWith(kErrorPrefix)) box.setIcon(QMessageBox::Warning);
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
    SetFilter(dialog, filterTypeName);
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
    SetFilter(dialog, fileTypeName);
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return nullptr;
    return FolderItemFromPath(dialog.selectedFiles().first());
  }

 private:
  // Shows the type's readable label; the case-blind patterns behind it do the matching.
  static void SetFilter(QFileDialog& dialog, const QString& typeName) {
    if (FileTypeRef type = FindFileType(typeName)) {
      dialog.setOption(QFileDialog::HideNameFilterDetails);
      dialog.setNameFilter(type->DialogFilter());
    }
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
