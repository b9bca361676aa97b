#pragma once
#include "mid/Mid.hpp"
#include "low/Low.hpp"
#include "nowhere/Else.hpp"
