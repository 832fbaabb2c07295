/*
 * Formats a part as its text, followed by its range in braces.
 */
#include "compose/HWTextPart.h"

std::string HWTextPart::description() const
{
    return text + " - {" + std::to_string(range.location) + ", " + std::to_string(range.length) + "}";
}
