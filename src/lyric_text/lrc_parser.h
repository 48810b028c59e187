#pragma once

#include <QString>

#include "lyric_text/parsed_lyric.h"

namespace lirafon {

// Reads an LRC text into its metadata lines and timed texts; never fails. Lines are split at
// "\n" and only those starting with "[" count. A line's tag part reaches up to its last "]",
// so every tag before a text gets that text, and a text holding "]" keeps only what follows
// its last "]". Fractional tags in the tag part win over plain ones. A text is trimmed and
// freed of per-word times ("<00:12.34>"); an empty one is dropped when `ignoreEmptyLine` is set
// (metadata lines such as "[ti:Title]" with it) and becomes " " otherwise.
ParsedLyric parseLrc(const QString& text, bool ignoreEmptyLine);
// The same with the theme settings' `ignoreEmptyLine` as it stands at the call.
ParsedLyric parseLrc(const QString& text);

}  // namespace lirafon
