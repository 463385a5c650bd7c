/*
 * Keeps a hand's turns in the X server as pixmap and one-bit mask pairs and puts them on an X11
 * window without sending their pixels again. attach must succeed first: it checks that the
 * window's visual holds QImage RGB32 bytes unchanged, and it creates the graphics contexts that
 * every later request uses. keep and setBackdrop upload pixels with PutImage, in bands that each
 * fit one request. show then copies the backdrop over the hand's old place and the turn through
 * its mask, all on the server. Turns are found by the exact bits of the angle, and reaching the
 * count or byte budget makes keep drop every kept turn at once.
 */
#include "ServerTurns.h"

#include "WindowSystem.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// As many turns as the program keeps. A turn here takes its whole
// bounding box, not only the bands it drew: the 60 of the full-size second
// hand take about 2.2 MB of the server's memory.
constexpr int kLimit = TurnCache::kLimit;
// Budget for the pixmaps and masks of all kept turns together: a single turn above it is never
// kept.
constexpr qsizetype kByteLimit = 6 * 1024 * 1024;

// A visual whose pixels are QImage's RGB32 bytes as they are.
bool isRgb32Visual(const xcb_setup_t *setup, xcb_visualid_t id, uint8_t depth)
{
    // Window pixels are copied from QImage scanlines byte for byte, so the server's image byte
    // order and the host's must both be little-endian, and only depth 24 qualifies.
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || Q_BYTE_ORDER != Q_LITTLE_ENDIAN || depth != 24)
        return false;
    // The last pixmap format listed for this depth decides whether a pixel takes 32 bits, the size
    // of a QRgb; if no format is listed, the visual is refused.
    bool wide = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth)
            wide = f.data->bits_per_pixel == 32;
    if (!wide)
        return false;
    // The visual must be TrueColor with red, green and blue in the bits RGB32 uses; an id found on
    // no screen is refused.
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == id)
                    return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000
                        && v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
    return false;
}

// Masks are written a bit a pixel, the first pixel in the lowest bit.
bool bitmapsLeastFirst(const xcb_setup_t *setup)
{
    // putMask sets bit x%8 of byte x/8 for pixel x. The server reads that the same way only with
    // LSB-first bit order and either LSB-first byte order or 8-bit scanline units, where byte
    // order cannot move anything.
    return setup->bitmap_format_bit_order == XCB_IMAGE_ORDER_LSB_FIRST
        && (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST || setup->bitmap_format_scanline_unit == 8);
}

} // namespace

// Comparing with the application's current connection keeps release from sending requests on a
// connection that has been replaced.
ServerTurns::~ServerTurns()
{
    // The server frees everything with the connection; a connection still
    // open gets its pixmaps back now.
    if (m_connection && qGuiApp && WindowSystem::x11Connection() == m_connection)
        release();
}

bool ServerTurns::attach(const QWindow &window)
{
    // Asked every second: the application's connection does not change
    // while it runs, so only a new native window is looked at again.
    const auto id = uint32_t(window.winId());
    // m_window is set even for a window that fails the checks below, so a refused window is also
    // answered from m_usable, without a round trip.
    if (m_connection && id == m_window)
        return m_usable;
    xcb_connection_t *c = WindowSystem::x11Connection();
    if (!c)
        return false;
    if (c != m_connection) {
        // Whatever was made on another connection went with it.
        m_gc = m_maskedGc = m_bitGc = m_backdrop = 0;
        m_turns.clear();
        m_bytes = 0;
        m_backdropRenders = -1;
        m_depth = 0;
        m_connection = c;
    }
    m_window = id;
    m_usable = false;
    // Both requests go out before either reply is awaited, so the two answers cost one round trip.
    const auto geometryCookie = xcb_get_geometry(c, id);
    const auto attributesCookie = xcb_get_window_attributes(c, id);
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, geometryCookie, nullptr);
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(c, attributesCookie, nullptr);
    const xcb_setup_t *setup = xcb_get_setup(c);
    const bool fits = geometry && attributes && isRgb32Visual(setup, attributes->visual, geometry->depth)
        && bitmapsLeastFirst(setup);
    const uint8_t depth = geometry ? geometry->depth : 0;
    std::free(geometry);
    std::free(attributes);
    if (!fits)
        return false;
    // GCs are tied to a depth, so they are made again only when the depth changes; a new native
    // window of the same depth keeps the GCs and the kept turns.
    if (depth != m_depth) {
        release();
        m_depth = depth;
        // No GraphicsExpose or NoExpose events: each would wake the program.
        const uint32_t noExposures = 0;
        m_gc = xcb_generate_id(c);
        xcb_create_gc(c, m_gc, id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        m_maskedGc = xcb_generate_id(c);
        xcb_create_gc(c, m_maskedGc, id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        // A GC draws only on drawables of the depth it was made for. The 1x1 one-bit pixmap only
        // gives m_bitGc that depth for writing masks, so it can be freed at once.
        const uint32_t bit = xcb_generate_id(c);
        xcb_create_pixmap(c, 1, bit, id, 1, 1);
        m_bitGc = xcb_generate_id(c);
        xcb_create_gc(c, m_bitGc, bit, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        xcb_free_pixmap(c, bit);
    }
    m_usable = true;
    return true;
}

void ServerTurns::use(const TurnCache::Source &source)
{
    if (source == m_source)
        return;
    clear();
    m_source = source;
}

const ServerTurns::Turn *ServerTurns::find(double angle) const
{
    // Angles match only by their exact bits, so a turn is found again only for the identically
    // computed value.
    const quint64 bits = TurnCache::angleKey(angle);
    for (const Turn &turn : m_turns)
        if (turn.angle == bits)
            return &turn;
    return nullptr;
}

const QRegion *ServerTurns::kept(double angle) const
{
    const Turn *turn = find(angle);
    return turn ? &turn->kept : nullptr;
}

void ServerTurns::keep(double angle, const QImage &drawable, const QRegion &kept)
{
    if (!m_usable || find(angle))
        return;
    // Only the bounding box of the drawn bands within the drawable is uploaded; pixels in the box
    // outside the bands are left out by the mask when shown.
    const QRect box = kept.boundingRect() & drawable.rect();
    // Pixmap at 4 bytes a pixel plus a mask bit a pixel, each row rounded up to whole bytes: a 100
    // x 50 box costs 20000 + 13 * 50 = 20650 bytes.
    const qsizetype bytes = qsizetype(box.width()) * box.height() * 4 + qsizetype(box.width() + 7) / 8 * box.height();
    if (bytes > kByteLimit)
        return;
    // Either limit drops every kept turn, not just the oldest, and then keeping starts over with
    // this one.
    if (size() >= kLimit || m_bytes + bytes > kByteLimit)
        clear();
    Turn turn{TurnCache::angleKey(angle), kept, box};
    // A turn that drew nothing is still recorded, without pixmaps, so showing it only puts the
    // backdrop back.
    if (!box.isEmpty()) {
        turn.pixmap = xcb_generate_id(m_connection);
        xcb_create_pixmap(m_connection, m_depth, turn.pixmap, m_window, uint16_t(box.width()), uint16_t(box.height()));
        putPixels(turn.pixmap, drawable, box, QPoint(0, 0));
        turn.mask = xcb_generate_id(m_connection);
        xcb_create_pixmap(m_connection, 1, turn.mask, m_window, uint16_t(box.width()), uint16_t(box.height()));
        putMask(turn.mask, drawable, box);
    }
    m_turns.push_back(std::move(turn));
    m_bytes += bytes;
}

void ServerTurns::setBackdrop(const QImage &under, const QRegion &changed, int renders)
{
    if (!m_usable || under.depth() != 32)
        return;
    // Only changed rectangles are sent when renders follows the held render by exactly one; any
    // gap, or a newly made pixmap, sends the whole picture.
    bool whole = renders != m_backdropRenders + 1;
    if (m_backdrop && m_backdropSize != under.size()) {
        xcb_free_pixmap(m_connection, m_backdrop);
        m_backdrop = 0;
    }
    if (!m_backdrop) {
        m_backdrop = xcb_generate_id(m_connection);
        // X refuses zero-sized pixmaps, hence at least 1 x 1; a new pixmap's contents are
        // undefined, so it is filled whole.
        xcb_create_pixmap(m_connection, m_depth, m_backdrop, m_window, uint16_t(std::max(1, under.width())),
                          uint16_t(std::max(1, under.height())));
        m_backdropSize = under.size();
        whole = true;
    }
    if (whole) {
        putPixels(m_backdrop, under, under.rect(), QPoint(0, 0));
    } else {
        for (const QRect &r : changed & under.rect())
            putPixels(m_backdrop, under, r, r.topLeft());
    }
    m_backdropRenders = renders;
}

void ServerTurns::show(double angle, const QRect &was, QPoint at, QPoint offset)
{
    const Turn *turn = find(angle);
    if (!m_usable || !turn || !m_backdrop)
        return;
    // The backdrop goes back first over where the hand was, clipped to the stored picture, so the
    // masked copy after it lands on a clean background.
    const QRect back = was & QRect(QPoint(0, 0), m_backdropSize);
    if (!back.isEmpty())
        xcb_copy_area(m_connection, m_backdrop, m_window, m_gc, int16_t(back.x()), int16_t(back.y()),
                      int16_t(offset.x() + back.x()), int16_t(offset.y() + back.y()), uint16_t(back.width()),
                      uint16_t(back.height()));
    if (!turn->box.isEmpty()) {
        // The clip origin is set to the copy's destination so that mask bit (0, 0) lines up with
        // the pixmap's first pixel.
        const QPoint to = offset + at + turn->box.topLeft();
        // In the order of the bits of the mask of values.
        const uint32_t values[] = {uint32_t(to.x()), uint32_t(to.y()), turn->mask};
        xcb_change_gc(m_connection, m_maskedGc, XCB_GC_CLIP_ORIGIN_X | XCB_GC_CLIP_ORIGIN_Y | XCB_GC_CLIP_MASK,
                      values);
        xcb_copy_area(m_connection, turn->pixmap, m_window, m_maskedGc, 0, 0, int16_t(to.x()), int16_t(to.y()),
                      uint16_t(turn->box.width()), uint16_t(turn->box.height()));
    }
    // Flushing sends both copies now; otherwise they would wait in xcb's output buffer until
    // something else flushes it.
    xcb_flush(m_connection);
}

// xcb gives the maximum length in four-byte units, hence the multiplication by 4.
qsizetype ServerTurns::requestRoom() const
{
    // The server's longest request, less PutImage's own fields.
    return qsizetype(xcb_get_maximum_request_length(m_connection)) * 4 - 64;
}

void ServerTurns::putPixels(uint32_t drawable, const QImage &image, const QRect &from, QPoint to)
{
    // A request carries at most the server's maximum length: larger
    // pictures go in bands of rows.
    const qsizetype rowBytes = qsizetype(from.width()) * 4;
    const qsizetype room = requestRoom();
    // One row cannot be split across requests, so a picture whose single row exceeds a request is
    // not sent at all.
    if (from.isEmpty() || rowBytes > room)
        return;
    // Rows per band: with room 262076 and a 400-pixel-wide source (1600 bytes a row), a band holds
    // 163 rows, so 500 rows go as 163, 163, 163 and 11.
    const int rows = int(std::min<qsizetype>(from.height(), room / rowBytes));
    std::vector<uint8_t> band(size_t(rowBytes * rows));
    for (int y = 0; y < from.height(); y += rows) {
        const int n = std::min(rows, from.height() - y);
        // Rows are gathered edge to edge into one buffer because the image's stride can be wider
        // than the band's rows.
        for (int i = 0; i < n; ++i)
            std::memcpy(band.data() + i * rowBytes, image.constScanLine(from.y() + y + i) + from.x() * 4, rowBytes);
        xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, m_gc, uint16_t(from.width()), uint16_t(n),
                      int16_t(to.x()), int16_t(to.y() + y), 0, m_depth, uint32_t(rowBytes * n), band.data());
    }
}

void ServerTurns::putMask(uint32_t mask, const QImage &drawable, const QRect &box)
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    // Each mask row is padded to the server's bitmap scanline pad: a 13-pixel box with a pad of 32
    // takes (13 + 31) / 32 * 32 / 8 = 4 bytes a row.
    const int pad = std::max<int>(8, setup->bitmap_format_scanline_pad);
    const qsizetype rowBytes = qsizetype((box.width() + pad - 1) / pad) * pad / 8;
    std::vector<uint8_t> bits(size_t(rowBytes * box.height()), 0);
    for (int y = 0; y < box.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(drawable.constScanLine(box.y() + y)) + box.x();
        uint8_t *to = bits.data() + y * rowBytes;
        for (int x = 0; x < box.width(); ++x)
            if (qAlpha(row[x]))
                to[x / 8] |= uint8_t(1u << (x % 8));
    }
    // At least one row goes per request, even when one row would not fit the room.
    const int rows = int(std::max<qsizetype>(1, std::min<qsizetype>(box.height(), requestRoom() / rowBytes)));
    for (int y = 0; y < box.height(); y += rows) {
        const int n = std::min(rows, box.height() - y);
        // m_bitGc is used because the mask is a one-bit pixmap, which the window-depth GCs cannot
        // draw on.
        xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, mask, m_bitGc, uint16_t(box.width()), uint16_t(n), 0,
                      int16_t(y), 0, 1, uint32_t(rowBytes * n), bits.data() + y * rowBytes);
    }
}

void ServerTurns::clear()
{
    for (const Turn &turn : m_turns) {
        if (turn.pixmap)
            xcb_free_pixmap(m_connection, turn.pixmap);
        if (turn.mask)
            xcb_free_pixmap(m_connection, turn.mask);
    }
    m_turns.clear();
    m_bytes = 0;
}

void ServerTurns::release()
{
    clear();
    if (m_backdrop)
        xcb_free_pixmap(m_connection, m_backdrop);
    for (uint32_t gc : {m_gc, m_maskedGc, m_bitGc})
        if (gc)
            xcb_free_gc(m_connection, gc);
    // Zeroing the ids and the depth makes the next attach create fresh GCs, even for a window of
    // the same depth.
    m_gc = m_maskedGc = m_bitGc = m_backdrop = 0;
    m_backdropRenders = -1;
    m_depth = 0;
}
