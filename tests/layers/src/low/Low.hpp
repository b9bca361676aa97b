#pragma once
#include "low/Low.hpp"
#include <vector>
#include "high/High.hpp"
