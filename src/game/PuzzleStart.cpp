/*
 * Gates the game behind a check of screen width, program folder and system state, then runs its
 * window modally. A refusal is turned into a message box and ends the start; otherwise the
 * hourglass set before the check stays on while the window is built. If building throws, the
 * cursor is reset and the exception passes on to the caller.
 */
#include "PuzzleStart.h"

#include <QWidget>
#include <memory>

#include "Okno4.h"
#include "PuzzleHost.h"
#include "platform_core/Services.h"
#include "platform_core/SystemInfo.h"

namespace game {

namespace {

// Both members point at string literals, so a copy owns nothing and stays valid after TextOf
// returns.
struct RefusalText {
    const char* text;
    const char* caption;
};

RefusalText TextOf(StartRefusal r) {
    switch (r) {
        case StartRefusal::ScreenTooNarrow:
            return {"Tento program vyžaduje minimální grafické rozlišení 800x600", "Chyba puzzle"};
        case StartRefusal::MeterFunctionMissing:
            return {"_MyGetFreeSystemResources32@4 funkci nelze nalézt.", "Chyba rsrc32.dll"};
        case StartRefusal::LowResources:
            return {"Nedostatek systémových prostředků, \nukončete ostatní aplikace, \n"
                    "popřípadě restartujte počítač",
                    "Chyba GDI"};
        case StartRefusal::None:
            break;
    }
    // Reached for None, which PuzzleStartAllowed returns on before asking for a text.
    return {"", ""};
}

}  // namespace

bool PuzzleStartAllowed(int screenWidth, const QString& programFolder) {
    auto& cursor = plat::CursorService::Get();
    cursor.SetCursor(plat::crHourGlass);
    const StartRefusal refusal =
        CheckPuzzleStart(screenWidth, programFolder, plat::SystemInfo::Get());
    if (refusal == StartRefusal::None) return true;
    const RefusalText t = TextOf(refusal);
    plat::MessageService::Get().Show(QString::fromUtf8(t.text), QString::fromUtf8(t.caption),
                                     plat::MessageButtons::Ok, plat::MessageIcon::Error);
    cursor.SetCursor(plat::crDefault);
    return false;
}

bool PuzzleStart(PuzzleHost& host, GameReady ready) {
    QWidget* owner = host.HostWindow();
    if (!PuzzleStartAllowed(GameScreen(owner).width(), host.ProgramFolder())) return false;
    // Declared outside the try so that the window lives through exec and is destroyed on return.
    std::unique_ptr<TFormPuzzle> form;
    try {
        form = std::make_unique<TFormPuzzle>(host, owner, /*showWhileBuilding=*/true, std::move(ready));
    } catch (...) {
        // Nothing was shown; the browser goes on under its usual pointer.
        plat::CursorService::Get().SetCursor(plat::crDefault);
        throw;
    }
    form->setWindowState(Qt::WindowFullScreen);
    FormPuzzle = form.get();
    form->exec();
    // Cleared while form still owns the window, since the global is a plain pointer and would
    // dangle after the return.
    FormPuzzle = nullptr;
    return true;
}

}  // namespace game
