// The importer registry lives in platform/image, below every program that reads images.
#pragma once

#include "platform/image/imp_lib_mgr.h"
