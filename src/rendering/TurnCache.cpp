/*
 * Keeps finished turns in program memory as only the drawn pixels of their region, packed rect
 * after rect and keyed by the exact bits of the angle. keep copies the pixels out, restore writes
 * them back into a drawable of the same layout, and use drops everything when the source changes.
 */
#include "TurnCache.h"

#include <cstring>

// Copying the bits makes 0.0 and -0.0 different keys, and an angle matches only a value computed
// identically.
quint64 TurnCache::angleKey(double angle)
{
    quint64 bits;
    std::memcpy(&bits, &angle, sizeof bits);
    return bits;
}

void TurnCache::use(const Source &source)
{
    if (source == m_source)
        return;
    clear();
    m_source = source;
}

const TurnCache::Turn *TurnCache::find(double angle) const
{
    const quint64 bits = angleKey(angle);
    for (const Turn &turn : m_turns)
        if (turn.angle == bits)
            return &turn;
    return nullptr;
}

bool TurnCache::restore(double angle, QImage &drawable, QRegion &kept) const
{
    const Turn *turn = find(angle);
    if (!turn)
        return false;
    uchar *bits = drawable.bits();
    const qsizetype stride = drawable.bytesPerLine();
    const QRgb *from = turn->pixels.data();
    // Pixels are read back in the same rect and row order keep stored them in; the drawable must
    // be 32 bits a pixel and cover every rect.
    for (const QRect &r : turn->kept) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            std::memcpy(reinterpret_cast<QRgb *>(bits + y * stride) + r.left(), from, r.width() * sizeof(QRgb));
            from += r.width();
        }
    }
    kept = turn->kept;
    return true;
}

void TurnCache::keep(double angle, const QImage &drawable, const QRegion &kept)
{
    if (find(angle))
        return;
    Turn turn{angleKey(angle), kept, {}};
    qsizetype count = 0;
    for (const QRect &r : kept)
        count += qsizetype(r.width()) * r.height();
    turn.pixels.resize(count);
    // The cost is known from the pixel count before any copying, so a turn too large is never
    // copied, and one that would overflow the budget clears the rest first.
    const qsizetype bytes = bytesOf(turn);
    if (bytes > kByteLimit)
        return;
    if (size() >= kLimit || m_bytes + bytes > kByteLimit)
        clear();
    const uchar *bits = drawable.constBits();
    const qsizetype stride = drawable.bytesPerLine();
    QRgb *to = turn.pixels.data();
    for (const QRect &r : kept) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            std::memcpy(to, reinterpret_cast<const QRgb *>(bits + y * stride) + r.left(), r.width() * sizeof(QRgb));
            to += r.width();
        }
    }
    m_turns.push_back(std::move(turn));
    m_bytes += bytes;
}

void TurnCache::clear()
{
    m_turns.clear();
    m_bytes = 0;
}

qsizetype TurnCache::bytesOf(const Turn &turn)
{
    return qsizetype(sizeof(Turn)) + qsizetype(turn.pixels.size() * sizeof(QRgb))
        + turn.kept.rectCount() * qsizetype(sizeof(QRect));
}
