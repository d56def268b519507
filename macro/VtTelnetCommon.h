#pragma once

// Telnet byte values (RFC 854 and the option RFCs).
namespace Common {
// Commands
const unsigned char IAC = 255;
const unsigned char DONT = 254;
const unsigned char DO = 253;
const unsigned char WONT = 252;
const unsigned char WILL = 251;
const unsigned char SB = 250;
const unsigned char GA = 249;
const unsigned char EL = 248;
const unsigned char EC = 247;
const unsigned char AYT = 246;
const unsigned char AO = 245;
const unsigned char IP = 244;
const unsigned char BRK = 243;
const unsigned char DM = 242;
const unsigned char NOP = 241;
const unsigned char SE = 240;
const unsigned char ABORT = 238;
const unsigned char SUSP = 237;
const unsigned char EOF_ = 236;

// Options
const unsigned char SUPPRESS_GO_AHEAD = 3;
const unsigned char Status = 5;
const unsigned char Logout = 18;
const unsigned char TerminalType = 24;
const unsigned char NAWS = 31;
const unsigned char LineMode = 34;
const unsigned char Authentication = 37;

// Suboption verbs and the authentication type
const unsigned char IS = 0;
const unsigned char SEND = 1;
const unsigned char AUTHNULL = 0;
} // namespace Common
