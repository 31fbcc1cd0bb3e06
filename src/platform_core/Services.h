#pragma once
// Desktop services the engine and the windows use instead of calling Qt directly, so a
// test can install a recording fake for each one. Every service has one process-wide
// instance; Install() swaps it and returns the previous one (nullptr restores the default).
// The defaults are quiet stand-ins of this layer (no sound, no pointer moved, boxes written to
// stderr) until the desktop layer supplies its own (plat::UseDesktopServices()).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform_core/Geometry.h"

namespace plat {

// Asynchronous sounds by resource name ("APLAUS", "CLICK", "DEAL", "DROP", "DROPFIX",
// "OVER", "PICK"). A new sound cuts off the one playing; a sound not cut off plays to its
// end; a looped one plays until Stop(). Stop() cuts off a sound, but a loop never before it has
// played one whole pass, so work that starts a loop and stops it a moment later is still heard.
class SoundService {
public:
    virtual ~SoundService() = default;
    virtual void Play(const std::string& name) = 0;
    virtual void PlayLooped(const std::string& name) = 0;
    virtual void Stop() = 0;

    static SoundService& Get();
    static SoundService* Install(SoundService* service);
};

// Screen cursor numbers, as the program's design numbers them.
enum CursorNumber : int {
    crDefault = 0,
    crHourGlass = -11,
    crNo = -18,
    crHandPoint = -21,
    crHand = 5,      // the resource "HAND", registered by the game window
    crGrabHand = 6,  // the resource "GRABHAND"
};

// Application-wide override of the pointer shape.
class CursorService {
public:
    virtual ~CursorService() = default;
    virtual void SetCursor(int number) = 0;
    virtual int CurrentCursor() const = 0;
    // Registers the cursor resource `name` under `number`; a later registration replaces it.
    virtual void RegisterCursor(int number, const std::string& name) = 0;
    // Makes selecting cursor `number` later cost nothing where the desktop loads a shape when
    // it is first selected; the pointer keeps its shape.
    virtual void Prepare(int number) { (void)number; }

    static CursorService& Get();
    static CursorService* Install(CursorService* service);
};

// Pointer confinement (a system-wide clip rectangle in screen coordinates, right and bottom
// exclusive). Positions handed to the board are clamped to it; where the windowing system
// allows, the real pointer is moved back inside as well.
class PointerConfinement {
public:
    virtual ~PointerConfinement() = default;
    virtual void Clip(const Rect& screenRect) = 0;
    virtual void Release() = 0;
    virtual std::optional<Rect> Current() const = 0;
    // The point clamped into the clip rectangle (unchanged when nothing is clipped).
    virtual Point Confine(Point screenPos) = 0;

    static PointerConfinement& Get();
    static PointerConfinement* Install(PointerConfinement* service);
};

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Error };
enum class MessageAnswer { Ok, Yes, No };

// Modal message boxes.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MessageAnswer Show(const QString& text, const QString& caption, MessageButtons buttons,
                               MessageIcon icon) = 0;

    static MessageService& Get();
    static MessageService* Install(MessageService* service);
};

// Opens a web address in the user's browser. Failures are not reported.
class ShellService {
public:
    virtual ~ShellService() = default;
    virtual void OpenUrl(const QString& url) = 0;

    static ShellService& Get();
    static ShellService* Install(ShellService* service);
};

// The desktop's dialog for choosing pictures or a folder to open. Gives local paths as the file
// system spells them (a name need not be UTF-8), each a file or a folder; none when the user
// cancels. `mimeTypes`: the files offered.
class FileChooserService {
public:
    virtual ~FileChooserService() = default;
    // `startFolder` (as the file system spells it; empty: where the last choice was made) is
    // where the chooser opens.
    virtual std::vector<QByteArray> ChoosePicturesOrFolder(const QStringList& mimeTypes, const QByteArray& startFolder) = 0;

    static FileChooserService& Get();
    static FileChooserService* Install(FileChooserService* service);
};

// The quiet defaults, kept as bases of the desktop's services: the rules they hold (which
// cursor is current, where a confined position lies) are the same on every desktop.
class RememberingCursors : public CursorService {
public:
    void SetCursor(int number) override { current_ = number; }
    int CurrentCursor() const override { return current_; }
    void RegisterCursor(int number, const std::string& name) override;
    // The resource name registered under `number`; empty when none is.
    std::string Registered(int number) const;

private:
    int current_ = crDefault;
    std::vector<std::pair<int, std::string>> registered_;
};

class ClampingConfinement : public PointerConfinement {
public:
    void Clip(const Rect& screenRect) override { clip_ = screenRect; }
    void Release() override { clip_.reset(); }
    std::optional<Rect> Current() const override { return clip_; }
    Point Confine(Point screenPos) override;

private:
    std::optional<Rect> clip_;
};

// Where each service comes from while none is installed: created by its factory on first use
// and never destroyed (it may be asked for during static destruction). A null factory keeps
// the quiet stand-in.
struct DefaultServices {
    SoundService* (*sounds)() = nullptr;
    CursorService* (*cursors)() = nullptr;
    PointerConfinement* (*confinement)() = nullptr;
    MessageService* (*messages)() = nullptr;
    ShellService* (*shell)() = nullptr;
    FileChooserService* (*fileChooser)() = nullptr;
};
// Call before the first Get() of a service: a default already created stays.
void SetDefaultServices(const DefaultServices& defaults);

// RAII helper for tests: installs a service for the lifetime of the guard.
template <class Service>
class ScopedService {
public:
    explicit ScopedService(Service* replacement) : previous_(Service::Install(replacement)) {}
    ~ScopedService() { Service::Install(previous_); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    Service* previous_;
};

}  // namespace plat
