#pragma once
// A scripted browser, a pretend system and a program folder with small skin and album
// pictures, for driving the game window headless beside the recording services.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeSystem.h"
#include "PlatformFakes.h"
#include "game/PuzzleHost.h"
#include "platform_core/Clock.h"
#include "platform_core/Services.h"

// A program folder: data/ with the backdrop, the five menu images and the two fallback
// pictures, and the two demonstration albums with a few pictures each.
class FixtureFolder {
public:
    FixtureFolder() {
        QDir root(dir_.path());
        root.mkpath("data");
        root.mkpath("Blondyny");
        root.mkpath("Brunety");
        Write("data/Puzz800.jpm", 800, 600, Qt::darkBlue);
        Write("data/np800.jpm", 100, 40, Qt::red);
        Write("data/vp800.jpm", 70, 30, Qt::green);
        Write("data/mp800.jpm", 100, 40, Qt::yellow);
        Write("data/op800.jpm", 110, 40, Qt::cyan);
        Write("data/kp800.jpm", 100, 40, Qt::magenta);
        Write("data/Kav4.jpm", 640, 480, Qt::gray);
        Write("data/Kav4STARTUP.jpm", 320, 240, Qt::gray);
        Write("Blondyny/Blondyna01.jpm", 400, 300, Qt::darkRed);
        Write("Blondyny/Blondyna02.jpm", 300, 400, Qt::darkGreen);
        Write("Brunety/Bruneta01.jpm", 240, 240, Qt::darkYellow);
    }
    QString Path() const { return dir_.path() + '/'; }
    QString File(const QString& name) const { return Path() + name; }

    // A picture with some structure, so pieces differ from the board.
    void Write(const QString& name, int w, int h, QColor base) const {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(base);
        QPainter p(&image);
        p.setPen(Qt::white);
        for (int x = 0; x < w; x += 16) p.drawLine(x, 0, w - x, h);
        p.end();
        image.save(File(name), "JPG");
    }
    void WriteGarbage(const QString& name) const {
        QFile f(File(name));
        f.open(QIODevice::WriteOnly);
        f.write("this is not a picture at all");
    }

private:
    QTemporaryDir dir_;
};

// The browser as the game sees it; PickRandomPicture takes the next scripted album.
class FakeHost : public game::PuzzleHost {
public:
    explicit FakeHost(const FixtureFolder& folder) : folder_(folder) { Select("Blondyny", {"Blondyna01.jpm", "Blondyna02.jpm"}, 0); }

    void Select(const QString& album, QStringList pictures, int selected) {
        album_ = album.isEmpty() ? QString() : folder_.Path() + album + '/';
        pictures_ = std::move(pictures);
        selected_ = selected;
    }

    QWidget* HostWindow() override { return nullptr; }
    QString ProgramFolder() const override { return folder_.Path(); }
    QString AlbumFolder() const override { return album_; }
    int PictureCount() const override { return int(pictures_.size()); }
    int SelectedPicture() const override { return selected_; }
    QString PictureText(int index) const override { return pictures_.at(index); }
    int PuzzleGridSize() const override { return gridSize; }
    int PuzzlePieceStyle() const override { return 1; }
    game::PuzzleChoice ChosenPuzzle() const override { return {gridSize, style, joinPieces}; }
    void ChoosePuzzle(const game::PuzzleChoice& c) override {
        gridSize = c.gridSize;
        style = c.style;
        joinPieces = c.joinPieces;
    }
    void PickRandomPicture() override {
        ++randomPicks;
        Select("Brunety", {"Bruneta01.jpm"}, 0);
    }
    // A choice is an index into the selections handed out so far.
    Choice CurrentChoice() const override {
        choices_.push_back({album_, pictures_, selected_});
        return {int(choices_.size()) - 1, selected_};
    }
    void RestoreChoice(const Choice& choice) override {
        ++restores;
        const Saved& s = choices_.at(size_t(choice.node));
        album_ = s.album;
        pictures_ = s.pictures;
        selected_ = choice.picture;
    }
    void ShowPromotionalScreen() override { ++promotions; }
    plat::Clock& Time() override { return clock; }
    game::PictureSource PictureAt(const QString& path) const override {
        return pictureAt ? pictureAt(path) : game::PictureSource::File(path);
    }
    std::chrono::milliseconds DecodeDeadline() const override { return deadline; }

    plat::SteppedClock clock;  // the game's timers and pauses
    std::function<game::PictureSource(const QString&)> pictureAt;  // else the file, decoded
    std::chrono::milliseconds deadline = plat::kPictureDeadline;
    int gridSize = 8;  // the choice of puzzle, as the browser holds it
    int style = 1;
    bool joinPieces = false;
    int randomPicks = 0;
    int restores = 0;
    int promotions = 0;

private:
    struct Saved {
        QString album;
        QStringList pictures;
        int selected;
    };
    mutable std::vector<Saved> choices_;
    const FixtureFolder& folder_;
    QString album_;
    QStringList pictures_;
    int selected_ = 0;
};
