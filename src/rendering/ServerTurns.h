#pragma once
#include "TurnCache.h"

#include <QImage>
#include <QRegion>

#include <cstdint>
#include <vector>

class QWindow;
struct xcb_connection_t;

// A hand's finished turns kept in the X server as pixmaps, with the picture
// under the hand: a turn the hand comes back to is put on the window with
// two copies of a few bytes each, instead of composing and sending its
// pixels again every second. Only X11 windows of 24-bit TrueColor in
// 32-bit pixels, what Qt's own opaque windows get on any current desktop.
class ServerTurns
{
public:
    ServerTurns() = default;
    ServerTurns(const ServerTurns &) = delete;
    ServerTurns &operator=(const ServerTurns &) = delete;
    ~ServerTurns();

    // Whether `window` can show kept turns, asking the X server once per
    // native window. The turns stay across a window made again with the
    // same depth.
    bool attach(const QWindow &window);
    // Drops the kept turns when they were made for another source.
    void use(const TurnCache::Source &source);
    // The drawn region of the turn kept for `angle` (in the drawable's
    // coordinates), or null.
    const QRegion *kept(double angle) const;
    // Keeps the pixels of `drawable` within `kept` as the turn for `angle`.
    void keep(double angle, const QImage &drawable, const QRegion &kept);

    // The render of the picture under the hand the server holds; -1: none.
    int backdropRenders() const { return m_backdropRenders; }
    // Brings the server's copy of the picture under the hand up to render
    // `renders`: only `changed` when it follows the one held.
    void setBackdrop(const QImage &under, const QRegion &changed, int renders);

    // Puts the picture under the hand back over `was` and the turn kept for
    // `angle` at `at`, both in the hand's coordinates, the hand being at
    // `offset` in the window.
    void show(double angle, const QRect &was, QPoint at, QPoint offset);

    int size() const { return int(m_turns.size()); }
    void clear();

private:
    struct Turn
    {
        quint64 angle;
        QRegion kept;
        QRect box;
        uint32_t pixmap = 0; // the box's pixels
        uint32_t mask = 0;   // which of them the turn drew
    };
    const Turn *find(double angle) const;
    void putPixels(uint32_t drawable, const QImage &image, const QRect &from, QPoint to);
    void putMask(uint32_t mask, const QImage &drawable, const QRect &box);
    qsizetype requestRoom() const;
    void release();

    xcb_connection_t *m_connection = nullptr;
    uint32_t m_window = 0;
    bool m_usable = false;
    uint8_t m_depth = 0;
    uint32_t m_gc = 0;       // copies at the window's depth
    uint32_t m_maskedGc = 0; // copies through a turn's mask
    uint32_t m_bitGc = 0;    // writes masks
    TurnCache::Source m_source;
    std::vector<Turn> m_turns;
    qsizetype m_bytes = 0;
    uint32_t m_backdrop = 0;
    QSize m_backdropSize;
    int m_backdropRenders = -1;
};
