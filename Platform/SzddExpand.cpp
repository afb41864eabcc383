/*
 * Takes libmspack's SZDD decompressor through create, open, extract, close and destroy, and then
 * judges the result by the size of the file on disk. `error` is written without a null test, so a
 * caller must pass a string.
 */
#include "Platform/SzddExpand.h"

#include <mspack.h>
#include <sys/stat.h>

bool ExpandSzddFile(const std::string& source, const std::string& destination, std::string* error)
{
    msszdd_decompressor* decompressor = mspack_create_szdd_decompressor(nullptr);
    if (decompressor == nullptr) {
        *error = "cannot create the SZDD decompressor";
        return false;
    }
    bool ok = false;
    msszddd_header* header = decompressor->open(decompressor, source.c_str());
    // The error code is kept in the decompressor, so it is read before the destroy below.
    if (header == nullptr) {
        *error = "not an SZDD file (error " + std::to_string(decompressor->last_error(decompressor)) + ")";
    } else {
        const int result = decompressor->extract(decompressor, header, destination.c_str());
        // The header belongs to this decompressor, so it is closed whatever extract returned, and
        // before the destroy.
        decompressor->close(decompressor, header);
        struct stat info {};
        if (result != MSPACK_ERR_OK)
            *error = "the SZDD file cannot be unpacked (error " + std::to_string(result) + ")";
        else if (stat(destination.c_str(), &info) != 0 || info.st_size <= 0)
            *error = "the SZDD file unpacks to nothing";
        else
            ok = true;
    }
    mspack_destroy_szdd_decompressor(decompressor);
    return ok;
}
