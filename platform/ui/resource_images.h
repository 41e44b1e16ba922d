// Bitmaps and icons of the resource chain as Qt images.
#pragma once

#include "platform/base/res_chain.h"

#include <QIcon>
#include <QImage>

// A bitmap resource; a null image when it is missing or does not check.
QImage LoadResBitmap(const CResId& name, const CResourceChain& chain = AfxGetResourceChain());
// An icon group with all its sizes; a null icon when missing.
QIcon LoadResIcon(const CResId& name, const CResourceChain& chain = AfxGetResourceChain());
// The first image of an icon group.
QImage LoadResIconImage(const CResId& name, const CResourceChain& chain = AfxGetResourceChain());
