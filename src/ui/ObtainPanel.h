#pragma once
#include "ui/MenuPanel.h"
