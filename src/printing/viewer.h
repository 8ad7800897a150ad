/*
 * Declares the fund list viewer's entry point, which takes and returns nothing.
 */
#pragma once

void ViewFundList();
