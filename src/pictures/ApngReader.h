#pragma once
// The frames of an animated PNG, read chunk by chunk: each frame's data is rebuilt into a PNG of
// its own and decoded by Qt's PNG reader. What is broken (a chunk running past the end, frames
// out of sequence or outside the picture) ends the reading; nothing is guessed.
#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <optional>

namespace pictures {

enum class ApngDispose { None, Background, Previous };

struct ApngFrame {
    QImage image;  // the frame's region, Format_ARGB32_Premultiplied
    QPoint at;     // its place in the picture
    int delayMs = 0;
    ApngDispose dispose = ApngDispose::None;  // what becomes of the region once it was shown
    bool blendOver = false;                   // drawn over the region (else in its place)
};

class ApngReader {
public:
    // Reads the header chunks, up to the first frame.
    explicit ApngReader(QIODevice& device);

    // A PNG with an animation control chunk ahead of its picture data.
    bool IsAnimated() const { return animated_; }
    QSize Size() const { return size_; }
    int FrameCount() const { return frameCount_; }
    int Plays() const { return plays_; }  // 0: for ever

    // The next frame; nothing once the file proves broken or has no more frames.
    std::optional<ApngFrame> ReadFrame();

private:
    struct Chunk {
        QByteArray type;
        QByteArray data;
    };
    std::optional<Chunk> NextChunk();
    // The frame control in `data`, checked against the picture; nothing when it does not fit.
    struct Control {
        ApngFrame frame;
        QSize size;
    };
    std::optional<Control> ParseControl(const QByteArray& data);
    QImage DecodeFrame(QSize size, const QByteArray& pictureData) const;

    QIODevice& device_;
    QByteArray ihdr_;    // the picture's header chunk data
    QByteArray shared_;  // the chunks every frame's PNG repeats (palette, transparency, colour)
    QSize size_;
    bool animated_ = false;
    int frameCount_ = 0;
    int plays_ = 0;
    int framesRead_ = 0;
    quint32 sequence_ = 0;    // the next fcTL or fdAT's
    bool pictureDataSeen_ = false;  // an IDAT came: frames after it have fdAT data only
    bool broken_ = false;
    std::optional<Chunk> peeked_;
};

}  // namespace pictures
