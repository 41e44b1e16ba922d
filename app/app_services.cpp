/*
 * Keeps one process-wide set, empty at first; setting it returns the old one for restoring.
 */
#include "app/app_services.h"

#include <utility>

namespace {

COrvaAppServices& Services() {
    static COrvaAppServices services;
    return services;
}

}  // namespace

COrvaAppServices SetOrvaAppServices(const COrvaAppServices& services) {
    return std::exchange(Services(), services);
}

const COrvaAppServices& GetOrvaAppServices() { return Services(); }
