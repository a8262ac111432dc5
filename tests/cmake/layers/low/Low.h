/*
 * Declares the function that Low.cpp defines, for other layers' use.
 */
#pragma once

int LowValue();
