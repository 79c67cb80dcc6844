#pragma once

#include <QString>
#include <QStringView>

// Markdown text with every image turned into a link to the same address: "![alt](address)" becomes
// "[alt](address)" (the address itself is the link text when alt is empty), "![alt][label]" becomes
// "[alt][label]". A picture named in an agent's reply is then not fetched by the text view but offered as a
// link the user may open. Code spans and fenced code stay as they are.
QString markdownImagesAsLinks(QStringView markdown);
