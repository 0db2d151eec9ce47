/*
 * Judges a patch file's raw bytes in two passes, before any XML parsing. The first walks the
 * prolog from the front, cutting each recognised part off a string view until a root element must
 * begin. Only if that succeeds does the second search the whole text for comments and measure each
 * one. Both use views into the caller's bytes, so nothing is copied.
 */
#include "patch/patch_screen.h"

#include <string_view>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kDeclarationStart = "<?xml";
constexpr std::string_view kDeclarationEnd = "?>";
constexpr std::string_view kCommentStart = "<!--";
constexpr std::string_view kCommentEnd = "-->";

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A letter, '_', ':' or any byte of a multi-byte UTF-8 character.
bool startsName(char c) {
    // Plain char may be signed, and bytes from 0x80 up would then compare as negative.
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == ':' || u >= 0x80;
}

std::string_view skipSpace(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return text.substr(i);
}

// The "<?xml" that opens a declaration, not a processing instruction whose
// name merely begins with xml.
bool opensDeclaration(std::string_view text) {
    // The size test guards the index after it; a text that is just "<?xml" passes here and fails
    // later for want of "?>".
    return text.starts_with(kDeclarationStart) &&
           (text.size() == kDeclarationStart.size() || isSpace(text[kDeclarationStart.size()]));
}

// The prolog: the declaration, whitespace and comments before the root
// element's start; false when it ends before one or holds anything else.
bool rootStartsAnElement(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    if (text.starts_with(kDeclarationStart)) {
        if (!opensDeclaration(text)) return false;
        const std::size_t end = text.find(kDeclarationEnd);
        if (end == std::string_view::npos) return false;
        text.remove_prefix(end + kDeclarationEnd.size());
    }
    for (text = skipSpace(text); text.starts_with(kCommentStart); text = skipSpace(text)) {
        // Searching past the four opening characters keeps "<!-->" from counting as a complete
        // comment.
        const std::size_t end = text.find(kCommentEnd, kCommentStart.size());
        if (end == std::string_view::npos) return false;
        text.remove_prefix(end + kCommentEnd.size());
    }
    // A DOCTYPE or processing instruction fails here, as '!' and '?' start no name.
    return text.size() >= 2 && text[0] == '<' && startsName(text[1]);
}

bool commentsWithinLimit(std::string_view text) {
    for (std::size_t at = text.find(kCommentStart); at != std::string_view::npos;
         at = text.find(kCommentStart, at)) {
        const std::size_t end = text.find(kCommentEnd, at + kCommentStart.size());
        // An unclosed comment is measured to the end of the text, where the next search finds
        // nothing and the loop ends.
        const std::size_t stop =
            end == std::string_view::npos ? text.size() : end + kCommentEnd.size();
        if (stop - at > kPatchCommentLimit) return false;
        at = stop;
    }
    return true;
}

} // namespace

bool passesPatchScreen(const uint8_t* bytes, std::size_t size) {
    if (!bytes || size > kPatchFileLimit) return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    return rootStartsAnElement(text) && commentsWithinLimit(text);
}
