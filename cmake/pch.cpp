// Translation unit of orbilo_pch: the target exists to build cmake/pch.h once for everyone.
