// How Melvox's exported functions and classes are declared, for Melvox itself
// and for its hosts.
#pragma once

#ifndef MELVOX_API
#ifdef MELVOX_BUILD
#define MELVOX_API __declspec(dllexport)
#else
#define MELVOX_API __declspec(dllimport)
#endif
#endif
