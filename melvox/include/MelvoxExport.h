/// @file
/// How Melvox's exported functions and classes are declared, for Melvox itself
/// and for its hosts.
/// @ingroup melvox
#pragma once

#ifndef MELVOX_API
#ifdef MELVOX_BUILD
/// Marks an export: dllexport while Melvox itself builds (MELVOX_BUILD),
/// dllimport for a host. A host that links Melvox statically into a test
/// may define it empty before the first include.
#define MELVOX_API __declspec(dllexport)
#else
#define MELVOX_API __declspec(dllimport)
#endif
#endif
