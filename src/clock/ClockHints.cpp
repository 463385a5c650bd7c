#include "ClockHints.h"

#include <QLocale>
#include <QStringList>

QString windowHint(const QDate &today) { return QLocale::system().toString(today, "ddd MMM d"); }

QString trayHint(const QTime &time, const QString &dayHint)
{
    const QLocale locale = QLocale::system();
    return locale.toString(time, withoutSeconds(locale.timeFormat(QLocale::ShortFormat))) + ' ' + dayHint;
}

QString withoutSeconds(const QString &timeFormat)
{
    // Split into fields (runs of one letter), quoted texts and the
    // separators between them, as QDateTime's formats are read.
    enum Kind { Field, Quoted, Separator };
    struct Piece { Kind kind; QString text; };
    QList<Piece> pieces;
    for (qsizetype i = 0; i < timeFormat.size();) {
        const QChar c = timeFormat[i];
        qsizetype j = i + 1;
        Kind kind = Separator;
        if (c == '\'') {
            kind = Quoted;
            // '' inside a quoted text is a quote mark; an unclosed quote runs to the end.
            while (j < timeFormat.size()) {
                if (timeFormat[j] == '\'' && (j + 1 >= timeFormat.size() || timeFormat[j + 1] != '\'')) {
                    ++j;
                    break;
                }
                j += timeFormat[j] == '\'' ? 2 : 1;
            }
        } else if (c.isLetter()) {
            kind = Field;
            while (j < timeFormat.size() && timeFormat[j] == c)
                ++j;
        } else {
            while (j < timeFormat.size() && !timeFormat[j].isLetter() && timeFormat[j] != '\'')
                ++j;
        }
        pieces.append({kind, timeFormat.mid(i, j - i)});
        i = j;
    }
    QList<Piece> kept;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece &p = pieces[i];
        if (p.kind != Field || (p.text[0] != 's' && p.text[0] != 'z')) {
            kept.append(p);
            continue;
        }
        // The separator that led to the seconds goes with them; seconds that
        // come first take the one that follows them instead.
        if (!kept.isEmpty() && kept.last().kind == Separator)
            kept.removeLast();
        else if (i + 1 < pieces.size() && pieces[i + 1].kind == Separator)
            ++i;
        // A quoted unit right after the seconds ("ss's'") names them.
        if (i + 1 < pieces.size() && pieces[i + 1].kind == Quoted)
            ++i;
    }
    QString out;
    for (const Piece &p : kept)
        out += p.text;
    return out;
}
