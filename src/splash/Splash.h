#pragma once
#include <QDialog>
#include <QString>
#include <chrono>

#include "platform_core/Deadline.h"
#include "platform_core/Geometry.h"
#include "shared/PromoLinks.h"

class QLabel;
namespace plat {
class HoverImage;
}

// The promotional screen: a borderless 640×480 picture, centred on the screen and shown modally,
// with two links that light up under the pointer. A press on the picture outside a lit link, or
// Escape, closes it.
class TSplashScreen : public QDialog {
public:
    // The two web addresses the links open.
    static constexpr const char* kShopAddress = shared::kShopAddress;
    static constexpr const char* kMakerAddress = shared::kMakerAddress;

    static constexpr int kWidth = shared::kPromoWidth;
    static constexpr int kHeight = shared::kPromoHeight;

    // Decodes the promotional picture, data/Kav4.jpm in the program folder, on another thread;
    // a decoding failure, or a decode not done within the deadline, propagates as plat::Error.
    explicit TSplashScreen(QWidget* owner);
    // The same with the picture taken from another file.
    TSplashScreen(QWidget* owner, const QString& picturePath);
    // The same with the picture that `decode` gives (`picturePath` names it in an error).
    TSplashScreen(QWidget* owner, const QString& picturePath, plat::PictureDecode decode,
                  std::chrono::milliseconds deadline = plat::kPictureDeadline);

    // Pointer events of Image1, in window coordinates (Image1 lies at (0, 0)).
    void OnMouseMove(int x, int y);
    void OnMouseDown();
    // The window's key event: Escape closes, every other key is ignored.
    bool OnKeyDown(int key);
    void obchOnClick();
    void KavOnClick();

    QLabel* Image1 = nullptr;
    plat::HoverImage* obchod = nullptr;   // the shop link
    plat::HoverImage* stranky = nullptr;  // the maker's site link

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    bool LinkLit() const;
};

// Top-left corner of a window of the given size centred on a screen of the given size, with
// integer division truncating toward zero.
plat::Point CentredWindowPosition(int screenWidth, int screenHeight, int windowWidth = TSplashScreen::kWidth,
                                  int windowHeight = TSplashScreen::kHeight);
