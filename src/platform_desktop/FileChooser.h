#pragma once
// The dialog that chooses pictures or a folder to open: the desktop portal's on Wayland when
// the session has one, Qt's own everywhere else.
#include <QByteArray>
#include <QFileDialog>
#include <QStringList>
#include <vector>

#include "platform_core/Services.h"

namespace plat {

inline constexpr const char* kChooserTitle = "Otevřít obrázky nebo složku";

// Qt's file dialog, for pictures or a folder: "Otevřít" on a folder (chosen in the list or
// typed), or with nothing chosen, opens that folder (the one shown); on pictures, the pictures.
// A folder is entered as usual, by a double click or Enter in the list.
class PicturesOrFolderDialog : public QFileDialog {
public:
    PicturesOrFolderDialog(QWidget* parent, const QStringList& mimeTypes);
    const std::vector<QByteArray>& Chosen() const { return chosen_; }
    void accept() override;

private:
    std::vector<QByteArray> chosen_;
};

class DesktopFileChooser : public FileChooserService {
public:
    std::vector<QByteArray> ChoosePicturesOrFolder(const QStringList& mimeTypes, const QByteArray& startFolder) override;

private:
    QString lastFolder_;  // for the next dialog; kept in memory only
    bool open_ = false;   // a dialog is up: another Ctrl+O waits for it
};

}  // namespace plat
