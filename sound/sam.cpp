// sam.cpp -- the sample record.
#include "sound/sam.h"

#include <cstdlib>

namespace {
constexpr bool kReport = false;  // diagnostics switch of this module
void report() { if (kReport) std::fputs("SAM error.\n", stdout); }
}  // namespace

SAM *SAM_new() {
    SAM *sam = static_cast<SAM *>(std::calloc(1, sizeof(SAM)));
    if (!sam) {
        report();
        std::exit(-1);
    }
    return sam;
}

void SAM_delete(SAM **sam) {
    if (!sam || !*sam) { report(); return; }
    // fclose needs this guard, while free accepts the null fileName of a record fresh from
    // SAM_new.
    if ((*sam)->file) std::fclose((*sam)->file);
    std::free((*sam)->fileName);
    std::free(*sam);
    *sam = nullptr;
}

bool SAM_setSample(SAM *sam, SAMPLE *sample) {
    if (!sam || !sample) { report(); return false; }
    // The former array is not freed, and the new one must stay alive while the record uses it.
    sam->sample = sample;
    return true;
}
