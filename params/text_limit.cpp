/*
 * One index runs through both loops, so copied characters and padding together fill limit bytes.
 */
#include "params/text_limit.h"

void copyTextWithLimit(char* text, const char* source, std::size_t limit) {
    std::size_t i = 0;
    for (; i < limit && source[i] != '\0'; ++i)
        text[i] = source[i];
    for (; i < limit; ++i)
        text[i] = '\0';
    text[limit] = '\0';
}
