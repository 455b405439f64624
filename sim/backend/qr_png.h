// QR code pictures (libqrencode), for the PromptPay payload.
#pragma once
#include <QByteArray>
#include <string>

namespace sim::backend {

// The text as a QR code PNG, pixelsPerModule per module with the 4-module quiet zone.
QByteArray qrPng(const std::string& text, int pixelsPerModule = 8);

}  // namespace sim::backend
