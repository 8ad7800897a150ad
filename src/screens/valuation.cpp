// SPDX-License-Identifier: MIT
// Valuation of the holdings: values from shares and prices, a price from a typed
// value, the date stamp of a stock price, and the total of a list.
#include "portfolio/accounts.h"
#include "portfolio/stocks.h"
#include "screens/list_screen.h"
#include "core/date.h"

Real48 PortfolioTotal = Real48Zero();

void RevalueAccount(int item) {
    FundAccount& account = Accounts[item];
    account.Value = account.Shares * account.Price;
}

void PriceFromValue(int item) {
    FundAccount& account = Accounts[item];
    if (!IsZero(account.Shares)) account.Price = account.Value / account.Shares;
}

void RevalueStock(int item) {
    StockItem& stock = Stocks[item];
    stock.Value = stock.Price * stock.Shares;
    SetPriceDate(stock, Today);
}

// Always shares times price: a stored value that differs from it is not summed.
void ComputeTotal() {
    PortfolioTotal = Real48Zero();
    if (ScreenMode == StockMode) {
        for (int i = 1; i <= StockCount; ++i) PortfolioTotal = PortfolioTotal + Stocks[i].Shares * Stocks[i].Price;
    } else {
        for (int i = 1; i <= AccountCount; ++i)
            PortfolioTotal = PortfolioTotal + Accounts[i].Shares * Accounts[i].Price;
    }
}
