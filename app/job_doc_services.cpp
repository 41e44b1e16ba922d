/*
 * Holds one set of services for the whole program in a function-local static, so it exists
 * whenever it is first asked for.
 */
#include "app/job_doc_services.h"

namespace {

CJobDocServices& Services() {
    static CJobDocServices services;
    return services;
}

}  // namespace

CJobDocServices SetJobDocServices(const CJobDocServices& services) {
    CJobDocServices previous = Services();
    Services() = services;
    return previous;
}

const CJobDocServices& GetJobDocServices() { return Services(); }
