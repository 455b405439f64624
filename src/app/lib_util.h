// The utilities `lib_util`: every process-wide helper, by concern.
#pragma once
#include "lib_util_channels.h"
#include "lib_util_files.h"
#include "lib_util_format.h"
#include "lib_util_geo.h"
#include "lib_util_pictures.h"
#include "lib_util_record.h"
#include "lib_util_text.h"
#include "lib_util_time.h"
