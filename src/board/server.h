// vendra-board's HTTP/1.1 server over Boost.Beast: a few threads run every
// connection's reads and writes (asynchronous, each connection on a strand
// of its own, every read under a deadline), the board's calls run on a
// pool of handler threads, and the checks on a bounded pool of checkers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "board/board.h"

namespace vendra::board {

struct ServerOptions {
  std::string address = "127.0.0.1";
  unsigned short port = 8470;
  std::optional<std::filesystem::path> web;  // the page's files, served beside the API
  std::size_t maxBody = 4u << 20;            // bytes; refused before it is read
  int requestSeconds = 10;  // a whole request (headers and body) must arrive within this
  int idleSeconds = 30;     // a kept-alive connection idle this long is closed
  std::size_t maxConnections = 1024;
  int ioThreads = 2;
  int handlerThreads = 8;
  int checkers = 0;                         // 0: one a core
  std::size_t checkQueue = 64;              // checks waiting or running; more is "busy"
  int checkWaitMs = 3000;                   // an answer waits this long for its check, then 202
  int pollMs = 1000;                        // how often an idle checker looks for abandoned checks
  int addressRatePerMinute = 120;           // requests from one address
  int playerRatePerMinute = 30;             // sessions and games of one player
  std::optional<std::string> trustedProxy;  // X-Forwarded-For is read from this address only
};

// Runs until SIGTERM or SIGINT; returns the exit code. Prints the address
// it listens on (its port when 0 was asked for) as its first line.
int serve(Board& board, const ServerOptions& options, const PictureLoader& pictures);

}  // namespace vendra::board
