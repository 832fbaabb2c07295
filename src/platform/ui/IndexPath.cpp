/*
 * Writes an index path as "[section, row]" for logs and test failures.
 */
#include "platform/ui/IndexPath.h"

#include <ostream>

namespace platform {

std::ostream& operator<<(std::ostream& out, const IndexPath& indexPath)
{
    return out << '[' << indexPath.section << ", " << indexPath.row << ']';
}

}
