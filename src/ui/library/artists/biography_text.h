#pragma once

#include <QString>

namespace lirafon {

// The biography without its one-line elements: every match of "<\b[^>]*>.*?</\b[^>]>" goes
// (an opening tag up to the nearest closing tag of a one-character name on the same line, with
// everything between), so a one-line link disappears together with its text.
QString stripBiographyTags(const QString& text);

// A server's biography as the page shows it: stripped as above, then every remaining tag
// removed (line breaks and paragraph ends become line breaks) and the character references
// decoded, so that nothing of the server's markup is interpreted.
QString biographyPlainText(const QString& text);

// The plain text as label markup: every character escaped, and the http and https addresses in
// it made links (which the page opens only through `openLink`).
QString biographyLinkMarkup(const QString& plainText);

}  // namespace lirafon
