/*
 * Declares the call that shows the title, without arguments or result.
 */
#pragma once

void ShowTitle();
