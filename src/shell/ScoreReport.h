#pragma once
#include "online/ScoreReport.h"
