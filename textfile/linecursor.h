#pragma once

#include <QByteArrayView>
#include <QStringView>

// Reads lines from text held in memory. CR LF and a lone LF each end a line; a lone CR
// is an ordinary character. A line end at the very end of the text starts no further
// line, and an empty text has no line at all.
template <typename View> class LineCursor {
public:
    explicit LineCursor(View text) : Rest(text) {}

    // True when no further line can be read.
    bool AtEnd() const { return Rest.isEmpty(); }

    // The next line without its line end; the cursor moves past the line end.
    View ReadLine() {
        ++Read;
        const auto lf = Rest.indexOf('\n');
        if (lf < 0) {
            View line = Rest;
            Rest = View();
            return line;
        }
        View line = Rest.first(lf);
        Rest = Rest.sliced(lf + 1);
        if (!line.isEmpty() && line.back() == '\r')
            line.chop(1);
        return line;
    }

    // Number of lines read so far, counted from 1 for the first.
    qsizetype LinesRead() const { return Read; }

private:
    View Rest;
    qsizetype Read = 0;
};
