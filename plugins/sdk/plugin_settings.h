/* Settings access for plug-ins: the host hands a plug-in the environment it works for (a print or a cut
 * environment) as this record of callbacks, so that no host object crosses the C boundary.
 *
 * The record and its context belong to the host and stay valid until the plug-in's exit (drivers) or the
 * destruction of the context it was given to (cutters). Keys are the environment's own key names
 * ("Port", "Dpi", "Col0", ...); a missing key gives the default.
 */
#ifndef CALDERINE_PLUGINS_SDK_PLUGIN_SETTINGS_H
#define CALDERINE_PLUGINS_SDK_PLUGIN_SETTINGS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct CldSettings {
    uint32_t size; /* sizeof(CldSettings), set by the host */
    void* context;
    /* Copies the value (or the default) into buffer, zero-terminated and cut to bufferSize - 1 bytes;
     * returns the length of the whole value without the terminator. */
    uint32_t (*getString)(void* context, const char* key, const char* defaultValue, char* buffer,
                          uint32_t bufferSize);
    int32_t (*getInt)(void* context, const char* key, int32_t defaultValue);
    /* Non-zero when stored. */
    int32_t (*putString)(void* context, const char* key, const char* value);
} CldSettings;

#ifdef __cplusplus
}
#endif

#endif
