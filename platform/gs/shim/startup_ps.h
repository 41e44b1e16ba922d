// The PostScript the interpreter library runs once after libgs has started: the operators that the
// host's PostScript texts call and libgs lacks.
#pragma once

inline constexpr char kShimStartupPs[] =
    // x y w h (device pixels) .ZelqErase: the raster leaves that rectangle of page 1 unwritten. The
    // request goes to the library as an ESC line on standard output (see stdout_filter.h).
    "/.ZelqErase {\n"
    "  4 array astore (\\033ZelqErase) print\n"
    "  { ( ) print cvi 20 string cvs print } forall (\\n) print flush\n"
    "} bind def\n"
    // -> pagecount true: the pages shown so far.
    "/.currentshowpagecount { currentpagedevice /PageCount get true } bind def\n"
    // copies flush .outputpage: shows the page.
    "/.outputpage { pop pop showpage } bind def\n";
