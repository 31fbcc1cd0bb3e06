#include "platform_core/Services.h"

#include <algorithm>
#include <cstdio>

namespace plat {

namespace {

class QuietSounds : public SoundService {
public:
    void Play(const std::string&) override {}
    void PlayLooped(const std::string&) override {}
    void Stop() override {}
};

// Without a desktop there is nobody to ask: the box goes to stderr and the answer is the
// cautious one.
class StderrMessages : public MessageService {
public:
    MessageAnswer Show(const QString& text, const QString& caption, MessageButtons buttons,
                       MessageIcon) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
};

class NoShell : public ShellService {
public:
    void OpenUrl(const QString&) override {}
};

// Nobody to ask: nothing is chosen.
class NoChooser : public FileChooserService {
public:
    std::vector<QByteArray> ChoosePicturesOrFolder(const QStringList&, const QByteArray&) override { return {}; }
};

// Read by a slot only when it first needs its default.
DefaultServices gDefaults;

// The installed service, or the default: the desktop's when it supplied one, else `Quiet`.
template <class Service, class Quiet>
class ServiceSlot {
public:
    explicit ServiceSlot(Service* (*DefaultServices::*factory)()) : factory_(factory) {}
    Service& Get() { return installed_ ? *installed_ : Default(); }
    // Goes through Get() for the previous service, so the first call creates the default even if
    // it is never used, and the result can be that default. The slot does not own `service`: the
    // caller keeps it alive while it is installed.
    Service* Install(Service* service) {
        Service* previous = &Get();
        installed_ = service;
        return previous;
    }

private:
    Service& Default() {
        if (!default_) {
            Service* (*make)() = gDefaults.*factory_;
            default_ = make ? make() : new Quiet();
        }
        return *default_;
    }
    // Says which member of DefaultServices to read, not the factory itself, so a factory set after
    // the slot was built is still found.
    Service* (*DefaultServices::*factory_)();
    Service* installed_ = nullptr;
    Service* default_ = nullptr;
};

ServiceSlot<SoundService, QuietSounds> gSounds(&DefaultServices::sounds);
ServiceSlot<CursorService, RememberingCursors> gCursors(&DefaultServices::cursors);
ServiceSlot<PointerConfinement, ClampingConfinement> gConfinement(&DefaultServices::confinement);
ServiceSlot<MessageService, StderrMessages> gMessages(&DefaultServices::messages);
ServiceSlot<ShellService, NoShell> gShell(&DefaultServices::shell);
ServiceSlot<FileChooserService, NoChooser> gFileChooser(&DefaultServices::fileChooser);

}  // namespace

void SetDefaultServices(const DefaultServices& defaults) { gDefaults = defaults; }

// Overwrites the name in place, so a number has at most one entry and Registered() can stop at the
// first match.
void RememberingCursors::RegisterCursor(int number, const std::string& name) {
    const auto it = std::find_if(registered_.begin(), registered_.end(),
                                 [number](const auto& entry) { return entry.first == number; });
    if (it != registered_.end())
        it->second = name;
    else
        registered_.emplace_back(number, name);
}

std::string RememberingCursors::Registered(int number) const {
    for (const auto& [n, name] : registered_)
        if (n == number) return name;
    return {};
}

// Right and bottom are exclusive, hence the - 1: with left 0 and right 100, x = 250 becomes 99 and
// x = -5 becomes 0. The lower bound is applied last, so an empty rectangle yields its left and
// top; std::clamp would be undefined there, with its bounds crossed.
Point ClampingConfinement::Confine(Point p) {
    if (!clip_) return p;
    return {std::max(clip_->left, std::min(p.x, clip_->right - 1)),
            std::max(clip_->top, std::min(p.y, clip_->bottom - 1))};
}

SoundService& SoundService::Get() { return gSounds.Get(); }
SoundService* SoundService::Install(SoundService* s) { return gSounds.Install(s); }
CursorService& CursorService::Get() { return gCursors.Get(); }
CursorService* CursorService::Install(CursorService* s) { return gCursors.Install(s); }
PointerConfinement& PointerConfinement::Get() { return gConfinement.Get(); }
PointerConfinement* PointerConfinement::Install(PointerConfinement* s) { return gConfinement.Install(s); }
MessageService& MessageService::Get() { return gMessages.Get(); }
MessageService* MessageService::Install(MessageService* s) { return gMessages.Install(s); }
ShellService& ShellService::Get() { return gShell.Get(); }
ShellService* ShellService::Install(ShellService* s) { return gShell.Install(s); }
FileChooserService& FileChooserService::Get() { return gFileChooser.Get(); }
FileChooserService* FileChooserService::Install(FileChooserService* s) { return gFileChooser.Install(s); }

}  // namespace plat
