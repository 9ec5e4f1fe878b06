/*
 * Adds a prefix to the message of the codec error being handled.
 */
#include "formats/tiff/TiffErrors.h"

namespace tif {

void RethrowWithPrefix(const std::string& prefix) {
    try {
        // The derived kinds are caught before Error, which would take them all; other exceptions
        // pass through unchanged.
        throw;
    } catch (const ETruncated& error) {
        throw ETruncated(prefix + error.what());
    } catch (const EMalformed& error) {
        throw EMalformed(prefix + error.what());
    } catch (const EUnsupported& error) {
        throw EUnsupported(prefix + error.what());
    } catch (const EUnwritable& error) {
        throw EUnwritable(prefix + error.what());
    } catch (const Error& error) {
        throw Error(prefix + error.what());
    }
}

}  // namespace tif
