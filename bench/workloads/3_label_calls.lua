local function twice(x) return x * 2 end
local s = 0
for i = 1, 200000 do s = s + twice(i) end
print(s)
