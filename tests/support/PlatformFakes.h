#pragma once
// Recording stand-ins for the desktop services, installed by plat::ScopedService, and small
// fixtures several test suites share.
#include <QColor>
#include <QImage>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform_core/Clock.h"
#include "platform_core/Random.h"
#include "platform_core/Services.h"

// Records each call as an event: "NAME" for Play, "loop NAME" for PlayLooped, "stop" for Stop,
// with the time it came on `time` (ms), so a test can check both the order and the spacing of
// sounds.
class RecordingSounds : public plat::SoundService {
public:
    struct Event {
        std::string name;
        int64_t at;
    };
    std::vector<Event> events;
    const plat::SteppedClock* time = nullptr;

    void Play(const std::string& name) override { Record(name); }
    void PlayLooped(const std::string& name) override { Record("loop " + name); }
    void Stop() override { Record("stop"); }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : events) names.push_back(e.name);
        return names;
    }
    int Count(const std::string& name) const {
        return int(std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.name == name; }));
    }

private:
    void Record(std::string name) { events.push_back({std::move(name), time ? time->Now() : 0}); }
};

class RecordingCursors : public plat::CursorService {
public:
    // A start other than crDefault shows whether the code under test set the default itself.
    explicit RecordingCursors(int initial = plat::crDefault) : current(initial) {}

    void SetCursor(int number) override {
        current = number;
        sets.push_back(number);
    }
    int CurrentCursor() const override { return current; }
    void RegisterCursor(int number, const std::string& name) override { registered[number] = name; }

    int current;
    std::vector<int> sets;
    std::map<int, std::string> registered;
};

// Clamps like the real confinement, right and bottom exclusive.
class RecordingConfinement : public plat::PointerConfinement {
public:
    void Clip(const plat::Rect& r) override { clip = r; }
    void Release() override {
        clip.reset();
        ++releases;
    }
    std::optional<plat::Rect> Current() const override { return clip; }
    plat::Point Confine(plat::Point p) override {
        if (!clip) return p;
        return {std::clamp(p.x, clip->left, clip->right - 1), std::clamp(p.y, clip->top, clip->bottom - 1)};
    }

    std::optional<plat::Rect> clip;
    int releases = 0;
};

// Records boxes and answers them from a script; once it runs out, the answer a user can
// give to a box that asks nothing (Ok), or No to a question.
class RecordingMessages : public plat::MessageService {
public:
    struct Box {
        QString text, caption;
        plat::MessageButtons buttons;
        plat::MessageIcon icon;
    };
    std::vector<Box> boxes;
    std::deque<plat::MessageAnswer> answers;

    plat::MessageAnswer Show(const QString& text, const QString& caption, plat::MessageButtons buttons,
                             plat::MessageIcon icon) override {
        boxes.push_back({text, caption, buttons, icon});
        if (answers.empty())
            return buttons == plat::MessageButtons::Ok ? plat::MessageAnswer::Ok : plat::MessageAnswer::No;
        const plat::MessageAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
};

class RecordingShell : public plat::ShellService {
public:
    void OpenUrl(const QString& url) override { opened.push_back(url); }
    std::vector<QString> opened;
};

// Replaces the process-wide random source for a scope.
class ScopedRandomSource {
public:
    explicit ScopedRandomSource(plat::RandomSource source) : previous_(plat::SetRandomSource(std::move(source))) {}
    ~ScopedRandomSource() { plat::SetRandomSource(std::move(previous_)); }
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

private:
    plat::RandomSource previous_;
};

// Draws that replay `values` in order, then zeros.
inline plat::RandomSource Scripted(std::vector<uint32_t> values) {
    return [values = std::move(values), i = size_t(0)]() mutable { return i < values.size() ? values[i++] : 0u; };
}

// A plain w x h JPEG in one colour, written with Qt's own encoder.
inline bool WriteJpeg(const QString& path, int w, int h, QColor fill) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image.save(path, "JPG");
}
