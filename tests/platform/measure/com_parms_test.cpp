/*
 * Checks the conversion between port texts and serial parameters in both directions. Each row of
 * one table goes through ScanComDef. Accepted texts are printed with PrintComDef, compared with
 * the expected form and scanned again, while refused ones must leave the default parameters
 * behind.
 */
#include "platform/measure/com_parms.h"

#include <gtest/gtest.h>

namespace {

TEST(ComParms, PortTextsRoundTrip) {
    struct Case {
        const char* text;
        bool valid;
        const char* printed;  // what PrintComDef gives back
    };
    // A bare device path takes 9600,N,8,1, but once a colon follows, all four fields are needed.
    // The printed form can differ from the input: parity "o" becomes "O", and "sim:monitor"
    // shortens to "sim".
    const Case cases[] = {
        {"/dev/ttyUSB0", true, "/dev/ttyUSB0:9600,N,8,1"},
        {"/dev/ttyS1:19200,E,7,2", true, "/dev/ttyS1:19200,E,7,2"},
        {"/dev/ttyS1:115200,o,8,1", true, "/dev/ttyS1:115200,O,8,1"},
        {"/dev/pts/7:1200,N,5,1", true, "/dev/pts/7:1200,N,5,1"},
        {"sim", true, "sim"},
        {"sim:monitor", true, "sim"},
        {"", false, nullptr},
        {"COM1", false, nullptr},
        {"ttyUSB0:9600,N,8,1", false, nullptr},
        {"/dev/ttyS0:", false, nullptr},
        {"/dev/ttyS0:9600", false, nullptr},
        {"/dev/ttyS0:9600,N,8", false, nullptr},
        {"/dev/ttyS0:9600,N,8,1,", false, nullptr},
        {"/dev/ttyS0:9601,N,8,1", false, nullptr},
        {"/dev/ttyS0:9600,X,8,1", false, nullptr},
        {"/dev/ttyS0:9600,N,9,1", false, nullptr},
        {"/dev/ttyS0:9600,N,8,3", false, nullptr},
        {"/dev/ttyS0:-9600,N,8,1", false, nullptr},
        {"/dev/ttyS0:99999999999,N,8,1", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ComParms parms;
        // A baud rate that is not the default, so the check for 9600 proves that a failed scan
        // resets the parameters.
        parms.baud = 1;
        EXPECT_EQ(ScanComDef(c.text, &parms) != FALSE, c.valid);
        if (!c.valid) {
            EXPECT_EQ(parms.baud, 9600u);  // reset to the defaults
            EXPECT_TRUE(parms.device.IsEmpty());
            continue;
        }
        const CString printed = PrintComDef(parms);
        EXPECT_EQ(printed, c.printed);
        // Printing has to be stable: the printed text scans again and prints the same.
        ComParms again;
        ASSERT_TRUE(ScanComDef(printed, &again));
        EXPECT_EQ(PrintComDef(again), printed);
        EXPECT_EQ(again.simulated, parms.simulated);
    }
}

}  // namespace
